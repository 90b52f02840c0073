/*
 * Turns one macro list into a named compile-time constant for each error, each pairing a number
 * with a message template. A raise site passes the constant to its exception together with the
 * values for the placeholders, as the allocator does with kErrMemoryLimitExceeded and its limit,
 * so the number and the wording stay here and the site supplies only the values. The list takes
 * the macro to apply as its parameter X; the lines after it define such a macro, expand the list
 * once and drop the helper again. The list macro itself stays defined, so an including file can
 * expand it with a macro of its own. Nothing here runs or holds changeable state, and a mistyped
 * error name fails at compile time.
 */
#pragma once
// The engine's native errors: the code a raise site puts after its message
// (" - Native error: 30115") and the message text, formatted with the site's
// arguments. A code tells support where a failure came from, so a new error
// takes a code of its own. Some codes have come to stand for more than one
// text (a failed read and a wrong value read at the same place, for one);
// each text is its own entry, the code kept as users have seen it. A helper
// that raises for its caller takes the caller's named error, never a number.

#include <cstdint>
#include <string_view>

// An aggregate with no constructor, so a constant is built at compile time by listing its members
// in order: the code first, then the text. Swapping the two members or putting another before them
// would break the brace initialisation used for the whole list below. The Name given in the list
// is not stored here; it exists only as the identifier of the constant, so a value of this type
// can report its number and template but not which entry it came from.
struct TKLDNativeError {
    // Not a unique key. 20162, for example, belongs to four entries: a BLOB value that cannot be
    // read, a failed stream write, a failed stream positioning and a failed stream read. 30447
    // covers two encryption failures and copying a table into itself. Code that branches on the
    // number alone cannot tell such cases apart; the text, or the constant used at the raise site,
    // is what separates them.
    std::int32_t Code;
    // A view of a string literal, which lives as long as the program, so copying an entry copies
    // no characters and the view cannot dangle. The text is a template: %d and %s mark where the
    // raise site's values belong, in the order they are listed. For kErrInvalidPageType the
    // expected type comes first and the found type second, while kErrInvalidPageTypeFound, with
    // nearly the same wording, takes the found type first. Reordering or adding placeholders in a
    // text therefore means changing the sites that raise it too.
    std::string_view Text;
};

// X(name, code, text), in order of code.
#define KLD_NATIVE_ERRORS(X) \
    X(kErrNullExpectedInParseColumnDef, 2011, "'NULL' expected (for NOT NULL), but '%s' found at line %d, column %d") \
    X(kErrFieldNameExpectedInSQLInsertParse, 2156, "Field name expected, but '%s' found at line %d, column %d") \
    X(kErrInvalidFieldNumberInGetFieldDataFromRecordBuffer, 10000, "Invalid field number - FieldNo = %d, FieldCount = %d") \
    X(kErrNilPointerInGetFieldDataFromRecordBuffer, 10003, "Nil pointer occured") \
    X(kErrInvalidFieldNumberInSetFieldDataToRecordBuffer, 10004, "Invalid field number - FieldNo = %d, FieldCount = %d") \
    X(kErrInvalidFieldNumberInGetFieldData, 10005, "Invalid field number - FieldNo = %d, FieldCount = %d") \
    X(kErrInvalidFieldNumberInSetFieldData, 10006, "Invalid field number - FieldNo = %d, FieldCount = %d") \
    X(kErrDatasetNotEditInsertInWriteField, 10007, "Dataset not in edit or insert mode") \
    X(kErrNilPointerInMemoryTableDataInsertRecord, 10010, "Nil pointer occured") \
    X(kErrInvalidRecordSizeInMemoryRecordManager, 10011, "Invalid record size = %d") \
    X(kErrNilPointerInMemoryTableDataDeleteRecord, 10013, "Nil pointer occured") \
    X(kErrNilPointerInMemoryTableDataUpdateRecord, 10014, "Nil pointer occured") \
    X(kErrNilPointerInReadRecord, 10015, "Nil pointer occured") \
    X(kErrNilPointerInReadRecord2, 10016, "Nil pointer occured") \
    X(kErrNilPointerInMemoryTableDataUpdateRecord2, 10017, "Nil pointer occured") \
    X(kErrNilPointerInMemoryTableDataInsertRecord2, 10018, "Nil pointer occured") \
    X(kErrErrorRetrievingRecordInGetRecordBuffer, 10019, "Error retrieving record") \
    X(kErrErrorCreatingTableInMemoryTableDataCreateTable, 10025, "Error creating table - no fields were specified") \
    X(kErrCannotRetrieveRecord, 10026, "Cannot retrieve record") \
    X(kErrTableNotFoundInLocalCursorDeleteTable, 10027, "Table not found, table name = %s") \
    X(kErrTableNotFoundInOpenTableByFieldDefs, 10028, "Table not found, table name = %s") \
    X(kErrDatasetNotOpenedInPost, 10029, "Dataset is not opened") \
    X(kErrDatasetNotInsertOrEditInPost, 10030, "Dataset is not in insert or edit mode") \
    X(kErrDatasetReadOnlyModeInPost, 10032, "Dataset is in read only mode") \
    X(kErrNilPointerInMemoryTableDataInternalGetRecNo, 10033, "Nil pointer occured") \
    X(kErrNilPointerInGotoBookmark, 10037, "Nil pointer occured") \
    X(kErrNilPointerInGotoBookmark2, 10038, "Nil pointer occured") \
    X(kErrNilPointerInDataSetReadRecord, 10041, "Nil pointer occured") \
    X(kErrNilPointerInDataSetSetRecNo, 10042, "Nil pointer occured") \
    X(kErrNilPointerInRecNo, 10043, "Nil pointer occured") \
    X(kErrNilPointerInDataSetFirst, 10044, "Nil pointer occured") \
    X(kErrNilPointerInLast, 10045, "Nil pointer occured") \
    X(kErrNilPointerInPost, 10048, "Nil pointer occured") \
    X(kErrNilPointerInDataFieldCell, 10050, "Nil pointer occured") \
    X(kErrNilPointerInDataSetWriteField, 10051, "Nil pointer occured") \
    X(kErrNilPointerInDataSetInsert, 10054, "Nil pointer occured") \
    X(kErrNilPointerInRecordCount, 10056, "Nil pointer occured") \
    X(kErrNilPointerInCompareBookmarks, 10063, "Nil pointer occured") \
    X(kErrNilPointerInEdit, 10065, "Nil pointer occured") \
    X(kErrNilPointerInDataSetInternalCancel, 10066, "Nil pointer occured") \
    X(kErrDatasetNotOpenedInDelete, 10068, "Dataset is not opened") \
    X(kErrDatasetReadOnlyModeInDelete, 10069, "Dataset is in read only mode") \
    X(kErrNilPointerInDataSetDelete, 10070, "Nil pointer occured") \
    X(kErrTableNotFoundInLocalCursorEmptyTable, 10073, "Table not found, table name = %s") \
    X(kErrNilPointerInMemoryTableDataInternalSetRecNo, 10074, "Nil pointer occured") \
    X(kErrCannotSetStreamPositionInCompressedBLOBStream, 10079, "Cannot set stream position to %d. Position = %d, Size = %d") \
    X(kErrCannotSetStreamPositionInCompressedBLOBStream2, 10080, "Cannot set stream position to %d. Position = %d, Size = %d") \
    X(kErrStreamSizeInCompressedBLOBStream, 10081, "Stream size = %d too small. Should be at least = %d") \
    X(kErrStreamSizeInCompressedBLOBStream2, 10082, "Stream size = %d too small. Should be at least = %d") \
    X(kErrCannotReadFromStreamInFCompressedStream, 10082, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrCannotSetStreamPositionInCompressedBLOBStream3, 10083, "Cannot set stream position to %d. Position = %d, Size = %d") \
    X(kErrCompressBufferFailed, 10085, "Compress buffer failed. CompAlg = %d, CompMode = %d, InSize = %d, OutSize = %d") \
    X(kErrCannotReadFromStreamInDecompressBlock, 10086, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrDecompressBufferFailed, 10087, "Decompress buffer failed. CompAlg = %d, InSize = %d, OutSize = %d") \
    X(kErrDecompressedSizeMismatch, 10088, "Decompress buffer failed. UncompSize = %d, Header.UncompSize = %d") \
    X(kErrDecompressedChecksumMismatch, 10089, "Decompress buffer failed. CheckSum = %d, Header.Crc32 = %d") \
    X(kErrCannotReadFromStreamInRead, 10090, "Cannot read from stream. ReadSize = %d") \
    X(kErrCannotSetStreamPositionInWrite, 10091, "Cannot set stream position to %d. Position = %d, Size = %d") \
    X(kErrInvalidStreamSizeInWrite, 10092, "Invalid stream size = %d. Should be = %d") \
    X(kErrInvalidStreamSizeInTruncateStream, 10093, "Invalid stream size = %d. Should be = %d") \
    X(kErrCannotSetStreamPositionInTruncateStream, 10094, "Cannot set stream position to %d. Position = %d, Size = %d") \
    X(kErrErrorWritingStreamInCompressedBLOBStreamTruncateStream, 10095, "Error writing to stream") \
    X(kErrErrorWritingStreamInCompressedBLOBStreamTruncateStream2, 10096, "Error writing to stream") \
    X(kErrCannotWriteStreamInExtendStream, 10097, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrInvalidExtensionSize, 10098, "Invalid extension size. NewSize = %d, UncompressedSize = %d, ExtensionSize = %d") \
    X(kErrCannotSetStreamPositionInWriteBlock, 10099, "Cannot set stream position to %d. Position = %d, Size = %d") \
    X(kErrCannotWriteStreamInCompressedBLOBStreamWriteBlock, 10100, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotWriteStreamInCompressedBLOBStreamWriteBlock2, 10101, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotSetStreamPositionInCompressedBLOBStreamWrite, 10102, "Cannot set stream position to %d. Position = %d, Size = %d") \
    X(kErrCannotSetStreamPositionInCompressedBLOBStream4, 10103, "Cannot set stream position to %d. Position = %d, Size = %d") \
    X(kErrCannotCreateFileInFileStream, 10104, "Cannot create file. FileName = %s") \
    X(kErrCannotOpenFileInFileStream, 10105, "Cannot open file. FileName = %s, Mode = %d") \
    X(kErrDatasetReadOnlyModeInBLOBStream, 10106, "Dataset is in read only mode") \
    X(kErrDatasetReadOnlyModeInCreateBlobStream, 10107, "Dataset is in read only mode") \
    X(kErrNilPointerInCreateCursorBlobStream, 10108, "Nil pointer occured") \
    X(kErrInvalidFieldNumberInCreateBLOBStream, 10110, "Invalid field number - FieldNo = %d, FieldCount = %d") \
    X(kErrDatasetNotEditInsertInCreateCursorBlobStream, 10111, "Dataset not in edit or insert mode") \
    X(kErrNilPointerInReadField, 10112, "Nil pointer occured") \
    X(kErrCannotWriteStreamInMemoryBlobTableReadField, 10112, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrNilPointerInLocalCursorCreateBLOBStream, 10113, "Nil pointer occured") \
    X(kErrNilPointerInLocalCursorCreateBLOBStream2, 10114, "Nil pointer occured") \
    X(kErrBlobFieldAlreadyOpened, 10115, "BLOB field already opened. FieldNo = %d, FieldName = %s") \
    X(kErrWriteToReadOnlyStream, 10115, "Cannot write to read only stream") \
    X(kErrResizeReadOnlyStream, 10116, "Cannot write to read only stream") \
    X(kErrCannotReadFromStreamInWriteField, 10117, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrInvalidFieldNumberInInternalCloseBLOB, 10118, "Invalid field number - FieldNo = %d, FieldCount = %d") \
    X(kErrNilPointerInClearField, 10118, "Nil pointer occured") \
    X(kErrNilPointerInLocalCursorInternalCloseBLOB, 10119, "Nil pointer occured") \
    X(kErrNilPointerInLocalCursorInternalCloseBLOB2, 10120, "Nil pointer occured") \
    X(kErrTooManyBlobValues, 10120, "Too many BLOB values in memory table") \
    X(kErrNilPointerInClearBLOBStreams, 10121, "Nil pointer occured") \
    X(kErrNilPointerInBuffersEqual, 10122, "Nil pointer occured") \
    X(kErrNilPointerInBuffersEqual2, 10123, "Nil pointer occured") \
    X(kErrInvalidRecordSizeInTemporaryRecordManager, 10124, "Invalid record size = %d") \
    X(kErrErrorWritingStreamInFlushTempPage, 10125, "Error writing to stream") \
    X(kErrInvalidRecordCount, 10126, "Invalid record count = %d. Limit is %d") \
    X(kErrErrorRetrievingRecordInReadRecord, 10127, "Error retrieving record") \
    X(kErrCannotSetStreamPositionInFlushTempPage, 10128, "Cannot set stream position to %d. Position = %d, Size = %d") \
    X(kErrCannotSetStreamPositionInReadRecord, 10129, "Cannot set stream position to %d. Position = %d, Size = %d") \
    X(kErrCannotReadFromStreamInReadRecord, 10130, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrErrorCreatingTableInGetRecordBufferSize, 10131, "Error creating table - no fields were specified") \
    X(kErrErrorCreatingTableInTemporaryTableDataCreateTable, 10132, "Error creating table - no fields were specified") \
    X(kErrNilPointerInInternalGetRecordCount, 10133, "Nil pointer occured") \
    X(kErrNilPointerInTemporaryTableDataInsertRecord, 10134, "Nil pointer occured") \
    X(kErrNilPointerInTemporaryTableDataInsertRecord2, 10135, "Nil pointer occured") \
    X(kErrNilPointerInInternalSetRecNo, 10136, "Nil pointer occured") \
    X(kErrNilPointerInInternalGetRecNo, 10137, "Nil pointer occured") \
    X(kErrNilPointerInInternalCreateBlobStream, 10140, "Nil pointer occured") \
    X(kErrCannotSetStreamPositionInTemporaryTableDataInternalCreateBlobStream, 10141, "Cannot set stream position to %d. Position = %d, Size = %d") \
    X(kErrCannotReadFromStreamInTemporaryTableDataInternalCreateBlobStream, 10142, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrNilPointerInWriteBLOBFieldToRecordBuffer, 10144, "Nil pointer occured") \
    X(kErrCannotWriteStreamInTemporaryTableDataWriteBLOBFieldToRecordBuffer, 10145, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotReadFromStreamInSaveToStream, 10146, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrCannotWriteStreamInSaveToStream, 10147, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotReadFromStreamInLoadFromStreamWithPosition, 10148, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrCannotWriteStreamInLoadFromStreamWithPosition, 10149, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotRenameTable, 10150, "Cannot rename table '%s'. Table is open by another dataset") \
    X(kErrTableNotFoundInLocalCursorRenameTable, 10151, "Table not found, table name = %s") \
    X(kErrCannotWriteStreamInFieldDefsSaveToStream, 10158, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotReadFromStreamInFieldDefsLoadFromStream, 10159, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrCannotWriteStreamInMetaObjectDefSaveToStream, 10164, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotWriteStreamInMetaObjectDefSaveToStream3, 10165, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotReadFromStreamInMetaObjectDefLoadFromStream, 10166, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrCannotReadFromStreamInMetaObjectDefLoadFromStream3, 10167, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrCannotWriteStreamInMetaObjectDefSaveToStream2, 10168, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotReadFromStreamInMetaObjectDefLoadFromStream2, 10169, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrCannotWriteStreamInFieldDefSaveToStream, 10170, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotWriteStreamInFieldDefSaveToStream2, 10171, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotWriteStreamInFieldDefSaveToStream3, 10172, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotWriteStreamInFieldDefSaveToStream4, 10175, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotWriteStreamInFieldDefSaveToStream5, 10176, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotWriteStreamInFieldDefSaveToStream6, 10177, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotWriteStreamInWriteValueToStream, 10179, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotWriteStreamInWriteValueToStream2, 10180, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotWriteStreamInWriteValueToStream3, 10181, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotWriteStreamInWriteValueToStream4, 10182, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrInvalidStoredValueType, 10183, "Invalid stored value type %d") \
    X(kErrCannotReadFromStreamInReadValueFromStream, 10183, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrCannotReadFromStreamInReadValueFromStream2, 10184, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrInvalidStoredValueSize, 10185, "Invalid stored value size %d") \
    X(kErrCannotReadFromStreamInReadValueFromStream3, 10185, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrStoredValuePastEnd, 10186, "Stored value size %d past the end of the stream") \
    X(kErrCannotReadFromStreamInReadValueFromStream4, 10186, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrCannotReadFromStreamInFieldDefLoadFromStream, 10187, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrCannotReadFromStreamInFieldDefLoadFromStream2, 10188, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrCannotReadFromStreamInFieldDefLoadFromStream3, 10189, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrCannotReadFromStreamInFieldDefLoadFromStream4, 10192, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrCannotReadFromStreamInFieldDefLoadFromStream5, 10193, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrCannotReadFromStreamInFieldDefLoadFromStream6, 10194, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrCannotWriteStreamInConstraintDefsSaveToStream, 10219, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotReadFromStreamInConstraintDefsLoadFromStream, 10220, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrCannotWriteStreamInConstraintDefCheckSaveToStream4, 10221, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrNameTooLongStoredInConstraintDefCheckSaveToStream, 10221, "Name too long to be stored: '%s'") \
    X(kErrCannotWriteStreamInConstraintDefCheckSaveToStream5, 10222, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotWriteStreamInConstraintDefCheckSaveToStream6, 10223, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrNameTooLongStoredInConstraintDefCheckSaveToStream2, 10223, "Name too long to be stored: '%s'") \
    X(kErrCannotWriteStreamInConstraintDefCheckSaveToStream7, 10224, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotWriteStreamInConstraintDefCheckSaveToStream8, 10225, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrNameTooLongStoredInConstraintDefCheckSaveToStream3, 10225, "Name too long to be stored: '%s'") \
    X(kErrCannotWriteStreamInConstraintDefCheckSaveToStream9, 10226, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotWriteStreamInConstraintDefCheckSaveToStream, 10227, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotWriteStreamInConstraintDefCheckSaveToStream2, 10228, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotWriteStreamInConstraintDefCheckSaveToStream3, 10229, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotReadFromStreamInConstraintDefCheckLoadFromStream, 10230, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrCannotReadFromStreamInConstraintDefCheckLoadFromStream2, 10231, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrCannotReadFromStreamInConstraintDefCheckLoadFromStream3, 10232, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrCannotReadFromStreamInConstraintDefCheckLoadFromStream4, 10233, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrInvalidStoredNameLengthInConstraintDefCheckLoadFromStream, 10233, "Invalid stored name length %d") \
    X(kErrCannotReadFromStreamInConstraintDefCheckLoadFromStream5, 10234, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrInvalidStoredNameLengthInConstraintDefCheckLoadFromStream2, 10234, "Invalid stored name length %d") \
    X(kErrCannotReadFromStreamInConstraintDefCheckLoadFromStream6, 10235, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrInvalidStoredNameLengthInConstraintDefCheckLoadFromStream3, 10235, "Invalid stored name length %d") \
    X(kErrCannotReadFromStreamInConstraintDefCheckLoadFromStream7, 10236, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrInvalidStoredNameLengthInConstraintDefCheckLoadFromStream4, 10236, "Invalid stored name length %d") \
    X(kErrCannotReadFromStreamInConstraintDefCheckLoadFromStream8, 10237, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrInvalidStoredNameLengthInConstraintDefCheckLoadFromStream5, 10237, "Invalid stored name length %d") \
    X(kErrCannotReadFromStreamInConstraintDefCheckLoadFromStream9, 10238, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrInvalidStoredNameLengthInConstraintDefCheckLoadFromStream6, 10238, "Invalid stored name length %d") \
    X(kErrCannotWriteStreamInConstraintDefNotNullSaveToStream, 10240, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotWriteStreamInConstraintDefNotNullSaveToStream2, 10241, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotWriteStreamInConstraintDefNotNullSaveToStream3, 10242, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotWriteStreamInConstraintDefNotNullSaveToStream4, 10243, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrNameTooLongStoredInConstraintDefNotNullSaveToStream, 10243, "Name too long to be stored: '%s'") \
    X(kErrCannotWriteStreamInConstraintDefNotNullSaveToStream5, 10244, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotWriteStreamInConstraintDefNotNullSaveToStream6, 10245, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrNameTooLongStoredInConstraintDefNotNullSaveToStream2, 10245, "Name too long to be stored: '%s'") \
    X(kErrCannotWriteStreamInConstraintDefNotNullSaveToStream7, 10246, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotWriteStreamInConstraintDefNotNullSaveToStream8, 10247, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrNameTooLongStoredInConstraintDefNotNullSaveToStream3, 10247, "Name too long to be stored: '%s'") \
    X(kErrCannotWriteStreamInConstraintDefNotNullSaveToStream9, 10248, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotReadFromStreamInConstraintDefNotNullLoadFromStream, 10249, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrCannotReadFromStreamInConstraintDefNotNullLoadFromStream2, 10250, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrCannotReadFromStreamInConstraintDefNotNullLoadFromStream3, 10251, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrCannotReadFromStreamInConstraintDefNotNullLoadFromStream4, 10252, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrInvalidStoredNameLengthInConstraintDefNotNullLoadFromStream, 10252, "Invalid stored name length %d") \
    X(kErrCannotReadFromStreamInConstraintDefNotNullLoadFromStream5, 10253, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrInvalidStoredNameLengthInConstraintDefNotNullLoadFromStream2, 10253, "Invalid stored name length %d") \
    X(kErrCannotReadFromStreamInConstraintDefNotNullLoadFromStream6, 10254, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrInvalidStoredNameLengthInConstraintDefNotNullLoadFromStream3, 10254, "Invalid stored name length %d") \
    X(kErrCannotReadFromStreamInConstraintDefNotNullLoadFromStream7, 10255, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrInvalidStoredNameLengthInConstraintDefNotNullLoadFromStream4, 10255, "Invalid stored name length %d") \
    X(kErrCannotReadFromStreamInConstraintDefNotNullLoadFromStream8, 10256, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrInvalidStoredNameLengthInConstraintDefNotNullLoadFromStream5, 10256, "Invalid stored name length %d") \
    X(kErrCannotReadFromStreamInConstraintDefNotNullLoadFromStream9, 10257, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrInvalidStoredNameLengthInConstraintDefNotNullLoadFromStream6, 10257, "Invalid stored name length %d") \
    X(kErrNilPointerInLockTableData, 10260, "Nil pointer occured") \
    X(kErrNilPointerInUnlockTableData, 10261, "Nil pointer occured") \
    X(kErrNilPointerInSetFilterData, 10266, "Nil pointer occured") \
    X(kErrNilPointerInSetFiltered, 10267, "Nil pointer occured") \
    X(kErrNilPointerInDataSetFindRecord, 10268, "Nil pointer occured") \
    X(kErrNilPointerInDataSetActivateFilters, 10269, "Nil pointer occured") \
    X(kErrNilPointerInDataSetActivateFilters2, 10270, "Nil pointer occured") \
    X(kErrLocateOnClosedDataset, 10271, "Cannot perform LOCATE on a closed dataset") \
    X(kErrNilPointerInLocate, 10272, "Nil pointer occured") \
    X(kErrNilPointerInSetOnFilterRecord, 10275, "Nil pointer occured") \
    X(kErrErrorInIndexDefsFindIndex, 10276, "Error - different list lengths. L1 = %d, L2 = %d") \
    X(kErrErrorInIndexDefsFindIndex2, 10277, "Error - different list lengths. L1 = %d, L2 = %d") \
    X(kErrErrorInAssignByNames, 10278, "Error - different list lengths. L1 = %d, L2 = %d") \
    X(kErrErrorInAssignByNames2, 10279, "Error - different list lengths. L1 = %d, L2 = %d") \
    X(kErrNilPointerInFindKey, 10282, "Nil pointer occured") \
    X(kErrNilPointerInFindNearest, 10283, "Nil pointer occured") \
    X(kErrNilPointerInSetRange, 10284, "Nil pointer occured") \
    X(kErrNilPointerInCancelRange, 10285, "Nil pointer occured") \
    X(kErrNilPointerInResetCursorRange, 10287, "Nil pointer occured") \
    X(kErrNilPointerInSetKey, 10288, "Nil pointer occured") \
    X(kErrNilPointerInEditKey, 10289, "Nil pointer occured") \
    X(kErrNilPointerInSetRangeStart, 10290, "Nil pointer occured") \
    X(kErrNilPointerInSetRangeEnd, 10291, "Nil pointer occured") \
    X(kErrNilPointerInEditRangeStart, 10292, "Nil pointer occured") \
    X(kErrNilPointerInEditRangeEnd, 10293, "Nil pointer occured") \
    X(kErrNilPointerInGotoKey, 10294, "Nil pointer occured") \
    X(kErrNilPointerInGotoNearest, 10295, "Nil pointer occured") \
    X(kErrNilPointerInApplyRange, 10296, "Nil pointer occured") \
    X(kErrNilPointerInDataSetSetSQLFilter, 10300, "Nil pointer occured") \
    X(kErrErrorOpeningTable, 10303, "Error on opening table \"%s\" (InMemory = %d) in SQL query: %s") \
    X(kErrCannotFindFieldInSetResultFields, 10305, "Cannot find field %s") \
    X(kErrInvalidFieldNumberInFieldInfo, 10306, "Invalid field number - FieldNo = %d, FieldCount = %d") \
    X(kErrInvalidFieldNumberInAOGetFieldValue, 10307, "Invalid field number - FieldNo = %d, FieldCount = %d") \
    X(kErrInvalidFieldLink, 10309, "Invalid field link: table name = %s, FieldNo = %d") \
    X(kErrCannotAccessHiddenFieldInGetFieldValue, 10310, "Cannot access hidden field: table name = %s, field name = %s, display name = %s, FieldNo = %d") \
    X(kErrNilPointerInFindOrCreateIndex, 10311, "Nil pointer occured") \
    X(kErrCannotAccessHiddenFieldInCreateResultTable, 10312, "Cannot access hidden field: table name = %s, field name = %s, display name = %s, FieldNo = %d") \
    X(kErrCannotAccessHiddenFieldInFinishMaterialization, 10314, "Cannot access hidden field: table name = %s, field name = %s, display name = %s, FieldNo = %d") \
    X(kErrNilPointerInDataSetGetFieldValue, 10315, "Nil pointer occured") \
    X(kErrNilPointerInDataSetSetFieldValue, 10316, "Nil pointer occured") \
    X(kErrInvalidFieldNumberInRaiseBadCellFieldNo, 10317, "Invalid field number - FieldNo = %d, FieldCount = %d") \
    X(kErrNilPointerInApplyDistinct, 10319, "Nil pointer occured") \
    X(kErrNilPointerInDataSetApplyProjection, 10320, "Nil pointer occured") \
    X(kErrListLengthsDifferInApplyProjection, 10321, "Error - different list lengths. L1 = %d, L2 = %d") \
    X(kErrNoProjectionFields, 10322, "No fields were specified while setting projection") \
    X(kErrCannotFindFieldInApplyProjection, 10323, "Cannot find field %s") \
    X(kErrCannotFindIndexId, 10324, "Cannot find index by ID = %d") \
    X(kErrCannotFindIndex, 10325, "Cannot find index %s") \
    X(kErrNilPointerInIsDistinctApplied, 10326, "Nil pointer occured") \
    X(kErrCannotCompareValuesFieldsInCompareKeys, 10328, "Cannot compare values for fields: %s, %s. Error: %s") \
    X(kErrListLengthsDifferInAOJoin, 10330, "Error - different list lengths. L1 = %d, L2 = %d") \
    X(kErrInvalidLeftJoinField, 10331, "Invalid field for join operation. Table name = '%s', FieldName = '%s', i = %d, FieldExists = %d") \
    X(kErrInvalidRightJoinField, 10332, "Invalid field for join operation. Table name = '%s', FieldName = '%s', i = %d, FieldExists = %d") \
    X(kErrJoinFieldsSameTable, 10334, "Both join fields are from the same table. Field1 = '%s', Field2 = '%s', No1 = %d, No2 = %d.") \
    X(kErrCannotCompareValuesFieldsInCompareRows, 10335, "Cannot compare values for fields: %s, %s. Error: %s") \
    X(kErrInvalidUnionType, 10336, "Invalid union type = %d") \
    X(kErrEmptyFieldListInAOUnion, 10337, "Empty field list, item count = %d") \
    X(kErrEmptyFieldListInAOUnion2, 10339, "Empty field list, item count = %d") \
    X(kErrCannotCompareValuesFieldsInSameKey, 10340, "Cannot compare values for fields: %s, %s. Error: %s") \
    X(kErrCannotFindFieldTable, 10341, "Cannot find field %s in table %s") \
    X(kErrFieldNotInGroupBy, 10342, "Field is not included in GROUP BY list. Table name = '%s', Field name = '%s', FieldNo = %d, Found field name = '%s'") \
    X(kErrCannotWriteStreamInIndexDefsSaveToStream, 10343, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotWriteStreamInIndexDefSaveToStream, 10344, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotWriteStreamInIndexDefSaveToStream2, 10345, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotWriteStreamInIndexDefSaveToStream3, 10346, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotWriteStreamInIndexDefSaveToStream4, 10347, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotWriteStreamInIndexDefSaveToStream5, 10348, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotReadFromStreamInIndexDefLoadFromStream, 10349, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrCannotReadFromStreamInIndexDefLoadFromStream2, 10350, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrCannotReadFromStreamInIndexDefLoadFromStream3, 10351, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrInvalidIndexColumnCount, 10352, "Invalid index column count %d") \
    X(kErrCannotReadFromStreamInIndexDefLoadFromStream4, 10352, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrCannotReadFromStreamInIndexDefLoadFromStream5, 10353, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrCannotWriteStreamInIndexColumnSaveToStream, 10354, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotWriteStreamInIndexColumnSaveToStream5, 10355, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotWriteStreamInIndexColumnSaveToStream2, 10356, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotWriteStreamInIndexColumnSaveToStream3, 10357, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotReadFromStreamInIndexColumnLoadFromStream, 10358, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrCannotReadFromStreamInIndexColumnLoadFromStream5, 10359, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrCannotReadFromStreamInIndexColumnLoadFromStream2, 10360, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrCannotReadFromStreamInIndexColumnLoadFromStream3, 10361, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrCannotWriteStreamInMemoryPageManagerSaveToStream, 10362, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotWriteStreamInMemoryPageManagerSaveToStream2, 10363, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotWriteStreamInMemoryPageManagerSaveToStream3, 10364, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotWriteStreamInMemoryPageManagerSaveToStream4, 10365, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotWriteStreamInMemoryPageManagerSaveToStream5, 10366, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotWriteStreamInMemoryPageManagerSaveToStream6, 10367, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotWriteStreamInMemoryPageManagerSaveToStream7, 10368, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotReadFromStreamInMemoryPageManagerLoadFromStream, 10369, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrCannotReadFromStreamInMemoryPageManagerLoadFromStream2, 10370, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrCannotReadFromStreamInMemoryPageManagerLoadFromStream3, 10371, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrCannotReadFromStreamInMemoryPageManagerLoadFromStream4, 10372, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrCannotReadFromStreamInMemoryPageManagerLoadFromStream5, 10373, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrInvalidMemoryPageStore, 10374, "Invalid memory page store") \
    X(kErrCannotReadFromStreamInMemoryPageManagerLoadFromStream6, 10374, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrCannotReadFromStreamInMemoryPageManagerLoadFromStream7, 10375, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrInvalidFieldNumberInGetFieldType, 10376, "Invalid field number - FieldNo = %d, FieldCount = %d") \
    X(kErrInvalidFieldNumberInGetFieldSize, 10377, "Invalid field number - FieldNo = %d, FieldCount = %d") \
    X(kErrNilPointerInIndexesOf, 10380, "Nil pointer occured") \
    X(kErrPointerNilInIndexPositionOf, 10380, "Pointer is nil") \
    X(kErrNilPointerInSwitchToIndex, 10381, "Nil pointer occured") \
    X(kErrInvalidConditionNumber, 10382, "Invalid condition number = %d, count = %d") \
    X(kErrNilPointerInBTreeRecordIndexCompareRecordPositionsInIndex, 10384, "Nil pointer occured") \
    X(kErrNilPointerInBTreeRecordIndexCompareRecordPositionsInIndex2, 10385, "Nil pointer occured") \
    X(kErrCannotFindRecordPositionInScanIndexInOtherOrder2, 10386, "Cannot find record position in index %d, RecordID = %d %d") \
    X(kErrCannotFindRecordPositionInScanIndexInOtherOrder, 10387, "Cannot find record position in index %d, RecordID = %d %d") \
    X(kErrInvalidScanCondition, 10388, "Invalid scan condition - indexID = %d, count = %d") \
    X(kErrPageAllocationNotReleasedInMemoryPageManagerInternalReadPage, 10392, "Page allocation not released") \
    X(kErrPageAllocationNotReleasedInMemoryPageManagerInternalWritePage, 10393, "Page allocation not released") \
    X(kErrInvalidBitNoInGetBit, 10394, "Invalid bit no = %d, number of bits = %d") \
    X(kErrInvalidBitNo, 10395, "Invalid bit no = %d, number of bits = %d") \
    X(kErrInvalidBitNumber, 10395, "Invalid bit number - BitNo = %d") \
    X(kErrPageAllocationNotReleasedInInternalReadPage, 10396, "Page allocation not released") \
    X(kErrPageAllocationNotReleasedInInternalWritePage, 10397, "Page allocation not released") \
    X(kErrCannotWriteStreamInBitsArraySaveToStream, 10398, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotWriteStreamInBitsArraySaveToStream3, 10400, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotReadFromStreamInBitsArrayLoadFromStream, 10401, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrCannotReadFromStreamInBitsArrayLoadFromStream3, 10402, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrErrorImportingTable, 10403, "Error importing table. Cannot copy data due to error: %s\r\n") \
    X(kErrAmbiguousLeftField, 10404, "Ambiguous field reference to '%s'") \
    X(kErrAmbiguousRightField, 10405, "Ambiguous field reference to '%s'") \
    X(kErrUnexpectedTokenFoundInParseNameList, 10406, "Unexpected token '%s' found at line %d, column %d") \
    X(kErrFieldNameExpectedInParseNameList, 10408, "Field name expected, but expression '%s...' found at line %d, column %d") \
    X(kErrFieldNameExpectedInParseFieldList, 10409, "Field name expected, but expression '%s...' found at line %d, column %d") \
    X(kErrUnexpectedTokenFoundInParseFieldList, 10410, "Unexpected token '%s' found at line %d, column %d") \
    X(kErrFieldNameExpectedInParseFieldList2, 10411, "Field name expected, but expression '%s...' found at line %d, column %d") \
    X(kErrInvalidItemNumber, 10413, "Invalid item number - ItemNo = %d, ItemCount = %d") \
    X(kErrNilPointerInDelete, 10414, "Nil pointer occured") \
    X(kErrStreamBlockSizeInSaveToStream, 10418, "Stream block size = 0 is not allowed") \
    X(kErrStreamBlockSizeInLoadFromStreamWithPosition, 10419, "Stream block size = 0 is not allowed") \
    X(kErrStreamBlockSizeInInternalCreateBlobStream, 10420, "Stream block size = 0 is not allowed") \
    X(kErrBlobBlockSizeZero, 10421, "BLOB block size should be > 0 for field %s") \
    X(kErrCannotSetStreamPositionInTemporaryTableDataWriteBLOBFieldToRecordBuffer, 10422, "Cannot set stream position to %d. Position = %d, Size = %d") \
    X(kErrDuplicateFieldName, 10424, "Duplicate field name %s") \
    X(kErrNilPointerInRecordBitmap, 10425, "Nil pointer occured") \
    X(kErrCannotReadFromStreamInBitsArrayLoadFromStream2, 10426, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrCannotWriteStreamInBitsArraySaveToStream2, 10427, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrInvalidBitNoInGetBitNoByBitPosition, 10428, "Invalid bit no = %d, number of bits = %d") \
    X(kErrInvalidBitNoInGetBitPositionByBitNo, 10429, "Invalid bit no = %d, number of bits = %d") \
    X(kErrCannotFindRecordPositionInScanIndexInOtherOrder3, 10432, "Cannot find record position in index %d, RecordID = %d %d") \
    X(kErrErrorInReadDBHeader, 10459, "Error - database file is not opened.") \
    X(kErrErrorInWriteDBHeader, 10460, "Error - database file is not opened.") \
    X(kErrDatabaseFileInUseInCreateAndOpenDatabase, 10461, "Error - database file %s is in use.") \
    X(kErrDatabaseFileInUseInOpenDatabase, 10462, "Error - database file %s is in use.") \
    X(kErrCannotWriteFileInWriteKeptImages2, 10462, "Cannot Write to file: '%s' Position = %d, Count = %d, FilePosition = %d, FileSize = %d, ErrorCode:%d. ErrorMessage: %s") \
    X(kErrCannotReadFromFileInBeforeWriteFile, 10464, "Cannot Read from file: '%s' Position = %d, Count = %d, FilePosition = %d, FileSize = %d, ErrorCode:%d. ErrorMessage: %s") \
    X(kErrCannotWriteFileInWriteKeptImages, 10469, "Cannot Write to file: '%s' Position = %d, Count = %d, FilePosition = %d, FileSize = %d, ErrorCode:%d. ErrorMessage: %s") \
    X(kErrInvalidFileFormat, 10470, "Invalid file format. Found signature: '%s', expected: '%s'") \
    X(kErrInvalidPageNo, 10471, "Invalid PageNo = %d") \
    X(kErrCannotReadFromFileInReadPageRegion, 10474, "Cannot Read from file: '%s' Position = %d, Count = %d, FilePosition = %d, FileSize = %d, ErrorCode:%d. ErrorMessage: %s") \
    X(kErrCannotWriteFileInWritePageRegion, 10475, "Cannot Write to file: '%s' Position = %d, Count = %d, FilePosition = %d, FileSize = %d, ErrorCode:%d. ErrorMessage: %s") \
    X(kErrInvalidPageOffsetInReadPageRegion, 10476, "Error - invalid page offset = %d, page size = %d") \
    X(kErrInvalidPageOffsetInWritePageRegion, 10477, "Error - invalid page offset = %d, page size = %d") \
    X(kErrNilPointerInStartPageNo, 10483, "Nil pointer occured") \
    X(kErrNilPointerInTableLocksFileLockFile, 10489, "Nil pointer occured") \
    X(kErrNilPointerInIsTableLockedByAnyOtherSession, 10490, "Nil pointer occured") \
    X(kErrNilPointerInTableLocksFileLockRecord, 10491, "Nil pointer occured") \
    X(kErrNilPointerInTableLocksFileUnlockRecord, 10492, "Nil pointer occured") \
    X(kErrNilPointerInIsRecordLockedByAnyOtherSession, 10493, "Nil pointer occured") \
    X(kErrNilPointerInTableLocksFileUnlockFile, 10494, "Nil pointer occured") \
    X(kErrNilPointerInDataSetCopyFieldValue, 10500, "Nil pointer occured") \
    X(kErrInvalidFieldNumberInLocalCursorCopyFieldValue, 10501, "Invalid field number - FieldNo = %d, FieldCount = %d") \
    X(kErrInvalidFieldNumberInLocalCursorCopyFieldValue2, 10502, "Invalid field number - FieldNo = %d, FieldCount = %d") \
    X(kErrNilPointerInCopyFieldValue, 10503, "Nil pointer occured") \
    X(kErrNilPointerInDataSetCopyFieldValue2, 10504, "Nil pointer occured") \
    X(kErrNilPointerInDataSetCheckConstraints, 10505, "Nil pointer occured") \
    X(kErrNilPointerInSetDirectBlobData, 10506, "Nil pointer occured") \
    X(kErrCannotSetStreamPositionInTemporaryTableDataSetDirectBlobData, 10507, "Cannot set stream position to %d. Position = %d, Size = %d") \
    X(kErrCannotWriteStreamInTemporaryTableDataSetDirectBlobData, 10508, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotSetStreamPositionInTemporaryTableDataGetDirectBlobData, 10509, "Cannot set stream position to %d. Position = %d, Size = %d") \
    X(kErrCannotReadFromStreamInTemporaryTableDataGetDirectBlobData, 10510, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrNilPointerInGetDirect, 10511, "Nil pointer occured") \
    X(kErrCannotRepairLargeTable, 10512, "Cannot repair page index for large table. Table name: \"%s\"") \
    X(kErrNilPointerInIndexExists, 10514, "Nil pointer occured") \
    X(kErrTableAlreadyExistsInCopyTable, 10515, "Table '%s.%s' already exists") \
    X(kErrCannotCreateTableHandle, 20001, "Error creating table handle") \
    X(kErrInvalidSessionName, 20002, "Invalid session name '%s'") \
    X(kErrCannotDeleteTable, 20017, "Cannot delete table '%s'. Table is open by another dataset") \
    X(kErrIndexNotFoundInOpenIndex, 20018, "Index not found") \
    X(kErrFieldNotCurrentIndex, 20019, "Field %s is not in the current index") \
    X(kErrDamagedIndexPage, 20020, "Internal index error: damaged index page %d") \
    X(kErrInternalIndexError, 20020, "Internal index error") \
    X(kErrCannotDeleteIndex, 20021, "Cannot delete index '%s'. Index not found") \
    X(kErrCannotCreateIndex, 20022, "Cannot create index '%s'. Index already exists") \
    X(kErrInternalIndexErrorInDeleteNodeEntry, 20024, "Internal index error") \
    X(kErrIndexErrorInDeleteEntryAt, 20025, "Index error: page is empty") \
    X(kErrEntryNotFoundInBTreeRecordIndexDeleteRecord, 20027, "Index error: cannot delete entry. Entry not found") \
    X(kErrIndexIntegrityErrorInCompareReferences, 20028, "Index integrity error. PageNo=%d EntryNo=%d") \
    X(kErrIndexIntegrityErrorInBTreeNodeControllerCheckIntegrity, 20029, "Index integrity error. PageNo=%d EntryNo=%d") \
    X(kErrIndexIntegrityErrorInBTreeNodeControllerCheckIntegrity2, 20030, "Index integrity error. PageNo=%d EntryNo=%d") \
    X(kErrIndexIntegrityErrorInBTreeNodeControllerCheckIntegrity3, 20031, "Index integrity error. PageNo=%d EntryNo=%d") \
    X(kErrIndexCircularLinks, 20032, "Index integrity error. Circular links. PageNo=%d EntryNo=%d") \
    X(kErrIndexInvalidLeftLeafLink, 20033, "Index integrity error. Invlaid leaf link. PageNo=%d EntryNo=%d") \
    X(kErrIndexInvalidRightLeafLink, 20034, "Index integrity error. Invlaid leaf link. PageNo=%d EntryNo=%d") \
    X(kErrNoSqlStatement, 20034, "No SQL statement available") \
    X(kErrPageAllocationNotReleasedInInternalAddPage, 20037, "Page allocation not released") \
    X(kErrInvalidPageBuffer, 20038, "Invalid page buffer. Buffer is Nil") \
    X(kErrInvalidPageModification, 20039, "Invalid page modification") \
    X(kErrCannotFindIndexFieldInAssign, 20043, "Cannot find index field '%s'") \
    X(kErrPointerNilInAssign, 20044, "Pointer is nil") \
    X(kErrInvalidIndexNameInAddIndex, 20046, "Invalid index name '%s'") \
    X(kErrCannotFindIndexFieldInAddIndex, 20047, "Cannot find index field '%s'") \
    X(kErrInvalidIndexNameInBuildEngineIndexDef, 20048, "Invalid index name '%s'") \
    X(kErrCannotFindIndexFieldInBuildEngineIndexDef, 20049, "Cannot find index field '%s'") \
    X(kErrCannotFindIndexFieldInBuildEngineIndexDef2, 20050, "Cannot find index field '%s'") \
    X(kErrInvalidIndexKeyPathInKeyPathCompare, 20051, "Invalid index key path") \
    X(kErrInvalidIndexKeyPathInKeyPathCompare2, 20052, "Invalid index key path") \
    X(kErrInvalidModeIndex, 20053, "Invalid 'get record' mode for index: grmCurrent") \
    X(kErrPointerNilInComparisonScan, 20054, "Pointer is nil") \
    X(kErrPointerNilInComparisonScan2, 20055, "Pointer is nil") \
    X(kErrBufferSizeExceeded, 20056, "Buffer size exceeded") \
    X(kErrInvalidSearchIndexInComparison, 20057, "Invalid index for search") \
    X(kErrPointerNilInReadChainTable, 20058, "Pointer is nil") \
    X(kErrInvalidPageNumberInAddPage, 20064, "Invalid page number") \
    X(kErrIndexErrorInGetRecordIDByIndexPosition, 20068, "Index error: invalid position") \
    X(kErrInvalidPositionInRecordIndexMove, 20069, "Index error: invalid position") \
    X(kErrInvalidPageNumberInRecordIndexMoveNext, 20070, "Index error: invalid page number") \
    X(kErrInvalidPageNumberInRecordIndexMovePrior, 20071, "Index error: invalid page number") \
    X(kErrCannotRetrieveRecordFromIndex, 20074, "Cannot retrieve record from empty index") \
    X(kErrRecNoPastCountInGetRecordIDByRecNo, 20075, "Cannot set RecNo greater than RecordCount") \
    X(kErrPointerNilInApplyDistinctToRecordBitmap, 20076, "Pointer is nil") \
    X(kErrPointerNilInFindRecord, 20077, "Pointer is nil") \
    X(kErrIndexErrorInFindRecord, 20078, "Index error: invalid params") \
    X(kErrInvalidPage, 20085, "Invalid page") \
    X(kErrCannotWriteUsedPage, 20086, "Cannot write used page") \
    X(kErrInvalidIndexPage, 20087, "Invalid index page") \
    X(kErrCannotRemoveUsedPage, 20088, "Cannot remove used page") \
    X(kErrPageUsedOtherSession, 20090, "Page is used by other session") \
    X(kErrCannotCreateDatabase, 20092, "Cannot create database. Database is already open") \
    X(kErrCannotUnlockSessionsFileInMultiUserConnect, 20093, "Cannot unlock sessions file") \
    X(kErrCannotConnectSession, 20094, "Cannot connect session. Maximum connections quantity exceeded or database is open in single-user mode") \
    X(kErrCannotDisconnectSession, 20095, "Cannot disconnect session") \
    X(kErrCannotUnlockSessionsFileInMultiUserDisconnect, 20096, "Cannot unlock sessions file") \
    X(kErrCannotFreeUncommittedPages, 20097, "Cannot free non-committed pages") \
    X(kErrInvalidPositionInPageIndexMoveNext, 20099, "Index error: invalid position") \
    X(kErrInvalidPageNumberInPageIndexMoveNext, 20100, "Index error: invalid page number") \
    X(kErrInvalidPositionInPageIndexMovePrior, 20101, "Index error: invalid position") \
    X(kErrInvalidPageNumberInPageIndexMovePrior, 20102, "Index error: invalid page number") \
    X(kErrInvalidPositionInGetPageNo, 20103, "Index error: invalid position") \
    X(kErrInvalidPageNumberInMoveNext, 20104, "Invalid page number") \
    X(kErrInvalidPageNumberInMovePrior, 20105, "Invalid page number") \
    X(kErrCannotAddDataItem, 20106, "Cannot add data item to page. Page is full") \
    X(kErrInvalidPositionInGetCount, 20107, "Index error: invalid position") \
    X(kErrInvalidPositionInSetCount, 20108, "Index error: invalid position") \
    X(kErrInvalidPageNumberInBTreePageIndexRemoveAmount, 20110, "Invalid page number") \
    X(kErrInvalidPageNumberInBTreePageIndexRemoveAmount2, 20111, "Invalid page number") \
    X(kErrIndexErrorInRemoveAmount, 20112, "Index error: page is empty") \
    X(kErrRecNoPastCountInGetRecordByRecNo, 20113, "Cannot set RecNo greater than RecordCount") \
    X(kErrInvalidPageNumberInGetRecNoByRecord, 20114, "Invalid page number") \
    X(kErrInvalidPageNumberInBTreePageIndexGetFirstPosition, 20115, "Index error: invalid page number") \
    X(kErrInvalidPageNumberInBTreePageIndexGetLastPosition, 20116, "Index error: invalid page number") \
    X(kErrInvalidPageNumberInFindPage, 20117, "Index error: invalid page number") \
    X(kErrInvalidPageNumberInAddAmount, 20118, "Index error: invalid page number") \
    X(kErrInvalidPageNumberInBTreeRecordIndexDropIndex, 20119, "Invalid page number") \
    X(kErrInvalidPageNumberInBTreeRecordIndexEmptyIndex, 20120, "Invalid page number") \
    X(kErrInvalidPageNumberInBTreeRecordIndexGetRecordBuffer, 20121, "Invalid page number") \
    X(kErrInvalidPageNumberInBTreeRecordIndexGetRecordBuffer2, 20122, "Invalid page number") \
    X(kErrInvalidPageNumberInBTreeRecordIndexCheckIntegrity, 20123, "Invalid page number") \
    X(kErrInvalidPageNumberInGetIndexPosition, 20124, "Invalid page number") \
    X(kErrInvalidPageNumberInGetApproxRangeRecordCount, 20125, "Invalid page number") \
    X(kErrInvalidPageNumberInCanInsertRecord, 20126, "Invalid page number") \
    X(kErrInvalidPositionInBTreeRecordIndexOpenLastLeaf, 20127, "Index error: invalid position") \
    X(kErrInvalidPageNumberInBTreeRecordIndexOpenLastLeaf, 20127, "Invalid page number") \
    X(kErrErrorCreatingTableInDiskTableDataCreateTable, 20128, "Error creating table - no fields were specified") \
    X(kErrPointerNilInAddTableToList, 20129, "Pointer is nil") \
    X(kErrPointerNilInRemoveTableFromList, 20130, "Pointer is nil") \
    X(kErrPointerNilInRenameTableInList, 20131, "Pointer is nil") \
    X(kErrTableNotFoundInLocalCursorDeleteTable2, 20132, "Table '%s' not found") \
    X(kErrTableNotFoundInLocalCursorEmptyTable2, 20133, "Table '%s' not found") \
    X(kErrTableNotFoundInLocalCursorRenameTable2, 20134, "Table '%s' not found") \
    X(kErrNilPointerInDiskTableDataInsertRecordHeld, 20135, "Nil pointer occured") \
    X(kErrNilPointerInDiskTableDataInsertRecordHeld2, 20136, "Nil pointer occured") \
    X(kErrNilPointerInDeleteRecord, 20137, "Nil pointer occured") \
    X(kErrNilPointerInDiskTableDataUpdateRecord, 20138, "Nil pointer occured") \
    X(kErrNilPointerInDiskTableDataUpdateRecord2, 20139, "Nil pointer occured") \
    X(kErrInvalidNumberRecordsPage, 20140, "Invalid number of records on page") \
    X(kErrCannotAddRecordPage, 20141, "Cannot add record to page. Page is full") \
    X(kErrRecordNotFoundInGetFirstRecordID, 20143, "Record not found. PageNo=%d, PageRecordCount=%d") \
    X(kErrRecordNotFoundInGetLastRecordID, 20144, "Record not found") \
    X(kErrRecordNotFoundInReadFirstOrLast, 20145, "Record not found") \
    X(kErrRecordNotFoundInGetRecordID, 20146, "Record not found") \
    X(kErrRecordNotFoundInReadFirstOrLast2, 20147, "Record not found") \
    X(kErrRecordNotFoundInReadNeighbour, 20148, "Record not found") \
    X(kErrStreamBlockSizeInSetBlobValue, 20149, "Stream block size = 0 is not allowed") \
    X(kErrBlobCacheNotReleased, 20150, "Blob cache not released") \
    X(kErrPointerNilInSessionDatabaseData, 20151, "Pointer is nil") \
    X(kErrSessionPagesNotReleased, 20152, "Some session pages not released") \
    X(kErrInvalidPageType, 20153, "Invalid page type. Possible data corruption. Expecting type %d, but found %d") \
    X(kErrInvalidPageTypeFound, 20155, "Invalid PageType found: %d but expecting: %d") \
    X(kErrDirectFileClosed, 20156, "Cannot perform this operation (%s) on closed internal file") \
    X(kErrDirectFileExists, 20157, "Cannot create internal file. File already exists. StartPageNo=%d") \
    X(kErrCannotWriteAfterEnd, 20158, "Cannot write after end of file. FileSize=%d. Position=%d, Count=%d") \
    X(kErrSeekPastEnd, 20159, "Seek position bigger than file size. FileSize=%d. Position=%d") \
    X(kErrAutoincMaxValueExceeded, 20160, "Autoinc max value exceeded for field '%s'") \
    X(kErrCannotReadBlobFieldInReadPageList, 20162, "Cannot read BLOB field value") \
    X(kErrCannotWriteStreamInCopyBlobFromRecordBufferToStream, 20162, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotSetStreamPositionInCopyBlobFromStreamToRecordBuffer, 20162, "Cannot set stream position to %d. Position = %d, Size = %d") \
    X(kErrCannotReadFromStreamInCopyBlobFromStreamToRecordBuffer, 20162, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrSortedPageListKeyExists, 20163, "TSortedPageList.Insert - element already exists, key = %d") \
    X(kErrInvalidTableHeaderData, 20164, "Invalid table header data") \
    X(kErrSortedPageListEmpty, 20165, "TSortedPageList.Delete - no elements in array!") \
    X(kErrSortedPageListKeyNotFound, 20166, "TSortedPageList.Delete - element not found, key = %d, itemCount = %d") \
    X(kErrPageNotFound, 20167, "Page not found") \
    X(kErrCannotReadFromStreamInIndexColumnLoadFromStream4, 20168, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrCannotWriteStreamInIndexColumnSaveToStream4, 20169, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotRetrieveRecordIndex, 20170, "Cannot retrieve record for index") \
    X(kErrCannotFindBlobField, 20171, "Cannot find blob field") \
    X(kErrInvalidBlobFieldId, 20172, "Invalid blob field ID") \
    X(kErrCannotCreateTableInInit, 20174, "Cannot create table. Record is too large to fit in current database page. Please increase page size of database file or decrease record size") \
    X(kErrCannotPerformOperationDatabaseInTableAddIndex, 20175, "Cannot perform '%s' operation on a database in a transaction") \
    X(kErrPointerNilInLoadMostUpdated, 20176, "Pointer is nil") \
    X(kErrCannotPerformOperationDatabaseInTableDeleteIndex, 20177, "Cannot perform '%s' operation on a database in a transaction") \
    X(kErrCannotPerformOperationDatabaseInTableDeleteAllIndexes, 20178, "Cannot perform '%s' operation on a database in a transaction") \
    X(kErrOperationInTransaction, 20180, "Cannot perform '%s' operation on a database in a transaction") \
    X(kErrCannotPerformOperationDatabaseInTableRenameTable, 20181, "Cannot perform '%s' operation on a database in a transaction") \
    X(kErrCannotPerformOperationDatabaseInTableCreateTable, 20182, "Cannot perform '%s' operation on a database in a transaction") \
    X(kErrCannotPerformOperationDatabaseInTableDeleteTable, 20183, "Cannot perform '%s' operation on a database in a transaction") \
    X(kErrInvalidSessionId, 20186, "Invalid Session ID") \
    X(kErrTableFileCompressionError, 20187, "Table file compression error") \
    X(kErrTableFileDecompressionError, 20189, "Table file decompression error. Possible table corruption (%s)") \
    X(kErrIndexNotFoundInDeleteIndexDef, 20190, "Index '%s' not found") \
    X(kErrInvalidFieldNumberInCursorGetFieldValue, 20191, "Invalid field number - FieldNo = %d, FieldCount = %d") \
    X(kErrInvalidFieldNumberInCursorSetFieldValue, 20192, "Invalid field number - FieldNo = %d, FieldCount = %d") \
    X(kErrInvalidFieldNumberInCursorSetFieldValue2, 20193, "Invalid field number - FieldNo = %d, FieldCount = %d") \
    X(kErrIndexIntegrityErrorInCompareReferences2, 20194, "Index integrity error. PageNo=%d EntryNo=%d") \
    X(kErrCannotWriteFileInInternalRemovePages, 20198, "Cannot Write to file: '%s' Position = %d, Count = %d, FilePosition = %d, FileSize = %d, ErrorCode:%d. ErrorMessage: %s") \
    X(kErrCopyTableFailed, 20199, "Problem occured while copying table '%s': '%s'") \
    X(kErrCannotSetTableLockInList, 20200, "Cannot set table lock. Try to repair the database or increase number of allowed connections") \
    X(kErrCannotRemoveTableLock, 20202, "Cannot remove table lock. Lock not found") \
    X(kErrCannotSetTableLockInLockTable, 20203, "Cannot set table lock") \
    X(kErrCannotUnlockTableInUnlockTable, 20204, "Cannot unlock table") \
    X(kErrCannotLockRecord, 20205, "Cannot lock record") \
    X(kErrCannotUnlockRecord, 20206, "Cannot unlock record") \
    X(kErrTableOpenByAnotherUser, 20208, "Cannot access table '%s' in exclusive mode. Table is open by another user") \
    X(kErrCannotOpenTable, 20209, "Cannot open table '%s'. Table is locked") \
    X(kErrDatabaseTablesLocked, 20210, "Database tables are locked") \
    X(kErrCannotUnlockDatabaseTables, 20211, "Cannot unlock database tables") \
    X(kErrDatabaseLockedInApplyChanges, 20213, "Database is locked") \
    X(kErrTableLockedInDiskTableDataLocate, 20214, "Table is locked") \
    X(kErrTableLockedInDiskTableDataFindKey, 20215, "Table is locked") \
    X(kErrTableLockedInDiskTableDataSetRecNo, 20216, "Table is locked") \
    X(kErrTableLockedInDiskTableDataGetRecNo, 20217, "Table is locked") \
    X(kErrTableLockedInInternalGetRecordCount, 20218, "Table is locked") \
    X(kErrTableLockedInInternalSetRecNo, 20219, "Table is locked") \
    X(kErrTableLockedInInternalGetRecNo, 20220, "Table is locked") \
    X(kErrPointerNilInLocalCursorLockTable, 20221, "Pointer is nil") \
    X(kErrPointerNilInLocalCursorUnlockTable, 20222, "Pointer is nil") \
    X(kErrTableLockedInChangeRowsLocked, 20223, "Table is locked") \
    X(kErrTableLockedInInsertFromSelect, 20224, "Table is locked") \
    X(kErrTableLockedInExecute, 20225, "Table is locked") \
    X(kErrCannotUnlockTableInExprNodeSubqueryLookUpKey, 20226, "Cannot unlock table") \
    X(kErrCannotUnlockTableInExprNodeSubqueryLookUpKey2, 20227, "Cannot unlock table") \
    X(kErrCannotAccessTableExclusiveInAddIndex, 20228, "Cannot access table '%s' in exclusive mode. Table is open by another user") \
    X(kErrDatabaseNotWithinTransaction, 20229, "Database is not within a transaction. Cannot perform operation") \
    X(kErrDatabaseLockedInOpenDatabase, 20230, "Database is locked") \
    X(kErrDatabaseLockedInGetPage, 20231, "Database is locked") \
    X(kErrDatabaseLockedInDatabaseFreeSpaceManagerFreePage, 20232, "Database is locked") \
    X(kErrCannotCommitChanges, 20233, "Cannot commit changes. Locks of modified tables failed") \
    X(kErrTableLocksRemain, 20234, "Some table locks still exist") \
    X(kErrCannotOpenDatabaseMulti, 20235, "Cannot open database in multi-user and signle-user mode at the same time") \
    X(kErrDatabaseLockedInGetPageCount, 20236, "Database is locked") \
    X(kErrInvalidDatabaseFormat, 20237, "Invalid database format") \
    X(kErrCannotConvertDatabase, 20238, "Cannot convert database to the new format. Please contact %s with this issue") \
    X(kErrCannotWriteChanges, 20239, "Cannot write changes. Database is opened read-only") \
    X(kErrCannotUnlockSessionsFileInSingleUserConnect, 20240, "Cannot unlock sessions file") \
    X(kErrCannotUnlockSessionsFileInSingleUserDisconnect, 20241, "Cannot unlock sessions file") \
    X(kErrTableOpenByOtherCursors, 20242, "Cannot access table '%s' in exclusive mode. Table is open by other cursors") \
    X(kErrInvalidFieldNumberOrder, 20243, "Invalid field number in ORDER BY clause: %d") \
    X(kErrConditionNotApplicable, 20244, "'Having' condition is not applicable") \
    X(kErrInvalidFieldTableName, 20245, "Invalid field for 'GROUP BY.' Table name = '%s', FieldName = '%s', i = %d, FieldExists = %d") \
    X(kErrSubqueryNotOneField, 20246, "Subquery must have only one result field, but subquery's FieldCount=%d") \
    X(kErrSubqueryNotOneRow, 20247, "Subquery must have only one row") \
    X(kErrInvalidBlobFieldSize, 20248, "Invalid blob field size") \
    X(kErrEntryNotFoundInBTreeRecordIndexUpdateRecord, 20250, "Index error: cannot delete entry. Entry not found") \
    X(kErrCannotModifyReadOnly, 20251, "Cannot modify a read-only dataset") \
    X(kErrPointerNilInBooleanScan, 20254, "Pointer is nil") \
    X(kErrInvalidSearchIndexInBoolean, 20255, "Invalid index for search") \
    X(kErrMissingSymbolInParse, 20256, "Missing symbol ')' at line %d, column %d") \
    X(kErrInvalidBlobCompressionMode, 20257, "Invalid BlobCompressionMode (must be in 1..9 range) for blob field '%s'. Cannot create table '%s'") \
    X(kErrNoActiveIndexSet, 20258, "No active index is set for Key search. Set Table.IndexName to the index on search fields.") \
    X(kErrFieldNameValueCountMismatch, 20259, "Number of field names does not equal the number of field values: %d <> %d. Found at line %d, column %d") \
    X(kErrEndSqlCommandExpectedInParseNextCommand, 20260, "End of SQL command expected, but '%s' found at line %d, column %d") \
    X(kErrTokenExpectedInMathFunction, 20261, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrArgumentExpectedFunctionInMathFunction, 20262, "Argument expected for function '%s' at line %d, column %d") \
    X(kErrTokenExpectedInMathFunction2, 20263, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrTokenExpectedInMathFunction3, 20264, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrArgumentExpectedFunctionInMathFunction2, 20265, "Argument expected for function '%s' at line %d, column %d") \
    X(kErrTokenExpectedInMathFunction4, 20266, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrCommaInMathFunction, 20267, "comma (\",\") expected but not found at line %d, column %d") \
    X(kErrArgumentExpectedFunctionInMathFunction3, 20268, "Argument expected for function '%s' at line %d, column %d") \
    X(kErrExpressionNotGrouped, 20269, "Expression (Name=\"%s\", DisplayName=\"%s\") cannot be used with GROUP BY. Possibly expression is not aggregate, but it uses fields not included into group fields") \
    X(kErrConditionJoinNotApplicable, 20270, "ON condition for JOIN is not applicable") \
    X(kErrUnionSubselectInto, 20272, "UNION subselect cannot contain INTO caluse. Use SELECT * INTO table FROM (select ... union select ...) instead") \
    X(kErrPointerNilInChooseScanConditions, 20273, "Pointer is nil") \
    X(kErrMaxConnectionsNegative, 20274, "MaxConnections value must be positive ( >= 0)") \
    X(kErrTokenExpectedInCaseOrCoalesce, 20275, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrCoalesceArgumentsMissingInCaseOrCoalesce, 20276, "COALESCE arguments are missing at line %d, column %d") \
    X(kErrTokenExpectedInNumericFunction4, 20277, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrTokenExpectedInNumericFunction5, 20278, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrTokenExpectedInNumericFunction6, 20279, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrTokenExpectedInNumericFunction7, 20280, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrArgumentExpectedFunctionInNumericFunction3, 20281, "Argument expected for function '%s' at line %d, column %d") \
    X(kErrTokenExpectedInNumericFunction8, 20282, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrDateStringExpected, 20283, "Date string expected \"YYYY-MM-DD\", but found \"%s\" at line %d, column %d") \
    X(kErrTokenExpectedInLiteral3, 20284, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrTimeStringExpected, 20285, "Time string expected \"HH:MM:SS\", but found \"%s\" at line %d, column %d") \
    X(kErrTokenExpectedInLiteral, 20286, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrTimestampStringExpected, 20287, "Timestamp string expected \"YYYY-MM-DD HH:MM:SS\", but found \"%s\" at line %d, column %d") \
    X(kErrTokenExpectedInLiteral2, 20288, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrCannotAddBlob, 20290, "Cannot add blob. Page is full: BlobCount=%d, BlobOffset=%d, BlobSize=%d, PageDataSize=%d, SizeInBlobPageIndex=%d") \
    X(kErrCannotReadBlobFieldInGetDirectBlobInfoFromRecordBuffer, 20291, "Cannot read BLOB field value") \
    X(kErrRecordPageIndexMismatch, 20292, "Invalid table RecordPageIndex or MostUpdated. RecordPageIndex.RecordCount=%d, MostUpdated.RecordCount=%d") \
    X(kErrInvalidPageNumberInGetClosestRecordBuffer, 20293, "Invalid page number") \
    X(kErrInvalidEscapeCharacterLength, 20294, "Invalid escape character length (should be a single character) at line %d, column %d") \
    X(kErrCannotIndexBlobField, 20295, "Cannot index BLOB field '%s'. Direct indexing of BLOB fields is not supported yet, please use CAST(blob_field, string) function to convert BLOB field to a string expression before indexing.") \
    X(kErrDatabasePasswordInvalid, 20298, "Database password is invalid.") \
    X(kErrCannotReadDatabasePage, 20299, "Error reading database file page. Page No: %d, type %d") \
    X(kErrTableFilePageMissing, 20300, "Error getting %d-th table file page. Probably database is corrupted and needs repair.") \
    X(kErrInvalidPageNumberInInitFileHeader, 20301, "Invalid page number") \
    X(kErrNotEnoughFreeSpace, 20303, "There is not enough free space on drive to perform required operation with the database file.") \
    X(kErrCannotDatabaseFileInDeleteDatabase, 20400, "Cannot %s database file '%s': %s") \
    X(kErrCannotDatabaseFileInRenameDatabase, 20401, "Cannot %s database file '%s': %s") \
    X(kErrInvalidPointerInFreeAndNillMem, 30001, "Invalid pointer") \
    X(kErrInvalidPointerInReallocMem, 30002, "Invalid pointer") \
    X(kErrMemoryLimitExceeded, 30004, "Memory limit exceeded (Limit = %d bytes)") \
    X(kErrInvalidPointerInGetMemoryBufferSize, 30005, "Invalid pointer") \
    X(kErrUnsupportedDataTypeInFieldDefSetFieldDefDataType, 30007, "Unsupported data type '%s'") \
    X(kErrUnsupportedDataTypeInFieldDefSetFieldDefDataType2, 30008, "Unsupported data type '%s'") \
    X(kErrNoSequenceLastValue, 30012, "No SequenceLastValue in session for sequence '%s'. Call GetNextVal first") \
    X(kErrReallocMemError, 30014, "ReallocMem error: %s") \
    X(kErrGetMemError, 30015, "GetMem error: %s") \
    X(kErrValueNull, 30016, "Value is Null") \
    X(kErrFieldNotFoundInConstraintManagerCheckConstraints, 30024, "Field #%d not found") \
    X(kErrConstraintViolatedInConstraintManagerCheckConstraints2, 30026, "Constraint '%s' violated. Value in field '%s' cannot be null") \
    X(kErrFieldNotFoundInLinkObjectId, 30027, "Field '%s' not found") \
    X(kErrFieldNotFoundInConstraintManagerCheckConstraints2, 30028, "Field #%d not found") \
    X(kErrConstraintViolatedInConstraintManagerCheckConstraints3, 30029, "Constraint '%s' violated. Value in field '%s' cannot be lower than '%s'") \
    X(kErrConstraintViolatedInConstraintManagerCheckConstraints4, 30030, "Constraint '%s' violated. Value in field '%s' cannot be greater than '%s'") \
    X(kErrCheckFieldNotFound, 30031, "Field #%d not found") \
    X(kErrNotNullFieldNotFound, 30032, "Field #%d not found") \
    X(kErrNotImplementedYetInAddNotNull, 30035, "Not implemented yet") \
    X(kErrNotImplementedYetInIsUniqueConstraintFailed, 30036, "Not implemented yet") \
    X(kErrNotImplementedYetInLinkObjectId, 30037, "Not implemented yet") \
    X(kErrNotImplementedYetInFillConstraintAutoNames, 30038, "Not implemented yet") \
    X(kErrNotImplementedYetInConstrainedField, 30039, "Not implemented yet") \
    X(kErrNotImplementedYetInDiskTableDataCreateConstraintManager, 30040, "Not implemented yet") \
    X(kErrCannotCompareIncompatibleDataTypes, 30044, "Cannot compare Incompatible DataTypes: '%s' and '%s'") \
    X(kErrUnknownDataTypeInCompareStoredValues, 30047, "Unknown DataType: '%s'") \
    X(kErrUnknownDataTypeInGetBaseFieldTypeDataSize, 30050, "Unknown DataType: '%s'") \
    X(kErrCastFailed, 30051, "Cannot cast from '%s' to '%s'") \
    X(kErrCastUnrepresentableCharacter, 30051, "Cannot cast from '%s' to '%s': the character %s has no 8-bit form") \
    X(kErrNoCastRule, 30052, "Cannot cast from '%s' to '%s'") \
    X(kErrNotImplementedYetInTableDataCreateConstraintManager, 30058, "Not implemented yet") \
    X(kErrMissingSymbolInNewTokenList, 30059, "Missing symbol ')' at line %d, column %d") \
    X(kErrUnexpectedSymbolFound, 30060, "Unexpected symbol ')' found at line %d, column %d") \
    X(kErrUnterminatedString, 30061, "Unterminated string at line %d, column %d") \
    X(kErrInvalidNumericSymbol, 30062, "Invalid numeric symbol '%s' at line %d, column %d") \
    X(kErrDefaultIsExpression, 30063, "Default value '%s' of field '%s' is an expression; expressions are not available for default values") \
    X(kErrDefaultWrongKind, 30064, "Default value of field '%s' is a %s, not a %s") \
    X(kErrBooleanExpressionExpected, 30066, "Boolean expression expected, but '%s' found at line %d, column %d") \
    X(kErrTokenExpectedInTruthTest, 30067, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrBooleanExpressionExpectedInConjunction, 30069, "Boolean expression expected, but '%s' found at line %d, column %d") \
    X(kErrBooleanExpressionExpectedInCondition, 30070, "Boolean expression expected, but '%s' found at line %d, column %d") \
    X(kErrTokenExpectedInAggregate, 30073, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrTokenExpectedInAggregate2, 30074, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrTokenExpectedInAggregate3, 30075, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrTokenExpectedInCast2, 30076, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrCannotConvertExpression, 30077, "Cannot convert an expression to specified type: '%s'") \
    X(kErrTokenExpectedInNumericFunction, 30078, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrArgumentExpectedFunctionInNumericFunction, 30079, "Argument expected for function '%s' at line %d, column %d") \
    X(kErrTokenExpectedInNumericFunction2, 30080, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrArgumentExpectedFunctionInNumericFunction2, 30081, "Argument expected for function '%s' at line %d, column %d") \
    X(kErrTokenExpectedInNumericFunction3, 30082, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrTokenExpectedInNumericFunction9, 30083, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrTokenExpectedInNumericFunction10, 30084, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrArgumentExpectedFunctionInNumericFunction4, 30085, "Argument expected for function '%s' at line %d, column %d") \
    X(kErrTokenExpectedInNumericFunction11, 30086, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrTokenExpectedInNumericFunction13, 30089, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrTokenExpectedInStringFunction, 30090, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrTokenExpectedInStringFunction2, 30091, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrStringArgumentExpected, 30092, "String argument expected for function '%s', but '%s' found at line %d, column %d") \
    X(kErrTokenExpectedInStringFunction7, 30093, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrArgumentExpectedFunctionInStringFunction3, 30094, "Argument expected for function '%s' at line %d, column %d") \
    X(kErrTokenExpectedInStringFunction8, 30095, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrConstDateFormatStringExpectedInStringFunction, 30096, "Const DateFormat string expected, but '%s' found at line %d, column %d") \
    X(kErrTokenExpectedInStringFunction9, 30097, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrTokenExpectedInStringFunction3, 30098, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrArgumentExpectedFunctionInStringFunction, 30099, "Argument expected for function '%s' at line %d, column %d") \
    X(kErrTokenExpectedInStringFunction4, 30100, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrArgumentExpectedFunctionInStringFunction2, 30101, "Argument expected for function '%s' at line %d, column %d") \
    X(kErrArgumentExpectedFunctionInAggregate, 30102, "Argument expected for function '%s' at line %d, column %d") \
    X(kErrTokenExpectedInStringFunction5, 30103, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrTokenExpectedInStringFunction6, 30104, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrTokenExpectedInWord, 30105, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrTokenExpectedInWord3, 30106, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrArgumentExpectedFunctionInWord, 30107, "Argument expected for function '%s' at line %d, column %d") \
    X(kErrTokenExpectedInWord2, 30108, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrConstDateFormatStringExpectedInWord, 30109, "Const DateFormat string expected, but '%s' found at line %d, column %d") \
    X(kErrValueNullInGetResult, 30110, "Value is Null") \
    X(kErrCountFieldNames, 30112, "Count of FieldNames (%d) does not equal counts of KeyValues (%d)") \
    X(kErrUnsupportedVariantTypeInSetAsVariant, 30113, "Unsupported Variant Type %s") \
    X(kErrUnsupportedVariantTypeInAsVariant, 30114, "Unsupported Variant Type %s") \
    X(kErrFieldNotFoundInAssignCursor, 30115, "Field '%s' not found") \
    X(kErrUnknownOperatorInGetDataValue5, 30116, "Unknown operator: '%s'") \
    X(kErrUnknownOperatorInHolds, 30117, "Unknown operator: '%s'") \
    X(kErrUnexpectedEndSqlCommandInParseForBooleanExpression, 30118, "Unexpected end of SQL command found at line %d, column %d") \
    X(kErrBlankSqlCommandInParseForFilter, 30119, "Blank SQL command") \
    X(kErrNonStringArgumentFunction, 30120, "Non-string argument in function '%s'") \
    X(kErrUnknownOperatorInGetDataValue4, 30121, "Unknown operator: '%s'") \
    X(kErrCannotInvertNonNumeric, 30123, "Cannot invert value with non-numeric type '%s'") \
    X(kErrNonNumericArgumentNumericInAdd, 30124, "Non-numeric argument in numeric operator '%s'") \
    X(kErrNonNumericArgumentNumericInSubtract, 30125, "Non-numeric argument in numeric operator '%s'") \
    X(kErrNonNumericArgumentNumericInMultiply, 30126, "Non-numeric argument in numeric operator '%s'") \
    X(kErrNonNumericArgumentNumericInDivide, 30127, "Non-numeric argument in numeric operator '%s'") \
    X(kErrDivisionError, 30128, "Division error: %s") \
    X(kErrAmPmWordExpected, 30129, "AM/PM word expected, but '%s' found") \
    X(kErrUnknownOperatorInGetDataValue2, 30130, "Unknown operator: '%s'") \
    X(kErrUnknownOperatorInGetDataValue, 30131, "Unknown operator: '%s'") \
    X(kErrNonNumericAggregate, 30132, "Non-numeric argument in numeric operator '%s'") \
    X(kErrNonNumericAggregate2, 30133, "Non-numeric argument in numeric operator '%s'") \
    X(kErrUnknownOperatorInAccumulateValue, 30134, "Unknown operator: '%s'") \
    X(kErrUnexpectedEndSqlCommandInParseForValueExpression, 30136, "Unexpected end of SQL command found at line %d, column %d") \
    X(kErrMemoryOverrunDetected, 30137, "Memory overrun detected") \
    X(kErrValueNullInCompareValueBuffers, 30140, "Value is Null") \
    X(kErrOperationOnOpenDataset, 30141, "Cannot perform this operation on an open dataset") \
    X(kErrNoSqlStatementInPrepare, 30142, "No SQL statement available") \
    X(kErrSearchConditionNotApplicable, 30144, "Search condition is not applicable") \
    X(kErrBlankSqlCommandInSQLProcessorParseNextCommand, 30145, "Blank SQL command") \
    X(kErrBlankSqlCommandInSQLProcessorParseNextCommand2, 30146, "Blank SQL command") \
    X(kErrObjectTypeKeywordExpectedInParseNextCommand, 30147, "Object type keyword expected, but '%s' found at line %d, column %d") \
    X(kErrUnexpectedEndSqlCommandInParseNextCommand, 30148, "Unexpected end of SQL command found at line %d, column %d") \
    X(kErrObjectTypeKeywordExpectedInParseNextCommand2, 30149, "Object type keyword expected, but '%s' found at line %d, column %d") \
    X(kErrUnexpectedEndSqlCommandInParseNextCommand2, 30150, "Unexpected end of SQL command found at line %d, column %d") \
    X(kErrObjectTypeKeywordExpectedInParseNextCommand3, 30151, "Object type keyword expected, but '%s' found at line %d, column %d") \
    X(kErrUnexpectedEndSqlCommandInParseNextCommand3, 30152, "Unexpected end of SQL command found at line %d, column %d") \
    X(kErrSqlTokenExpectedInParseNextCommand2, 30153, "SQL token expected, but '%s' found at line %d, column %d") \
    X(kErrSqlTokenExpectedInParseNextCommand, 30154, "SQL token expected, but '%s' found at line %d, column %d") \
    X(kErrBlankSqlCommandInSQLSelectParse, 30155, "Blank SQL command") \
    X(kErrSqlTokenExpectedInSQLSelectParse, 30156, "SQL token expected, but '%s' found at line %d, column %d") \
    X(kErrIntegerExpectedInSQLSelectParse, 30158, "Integer expected, but '%s' found at line %d, column %d") \
    X(kErrIntegerExpectedInSQLSelectParse2, 30159, "Integer expected, but '%s' found at line %d, column %d") \
    X(kErrExpressionExpectedInParseSelectItem, 30160, "Expression expected, but '%s' found at line %d, column %d") \
    X(kErrUnexpectedEndSqlCommandInExpectNextToken, 30161, "Unexpected end of SQL command found at line %d, column %d") \
    X(kErrFieldPseudonymExpectedInParseSelectItem, 30162, "Field pseudonym expected, but '%s' found at line %d, column %d") \
    X(kErrTableNameExpectedInParseInto, 30165, "Table name expected, but '%s' found at line %d, column %d") \
    X(kErrTableNameExpectedInParseInto2, 30166, "Table name expected, but '%s' found at line %d, column %d") \
    X(kErrTokenExpectedInParseJoins, 30167, "Token '(' expected, but '%s' found at line %d, column %d") \
    X(kErrUnexpectedTokenFoundInParseJoins, 30168, "Unexpected token '%s' found at line %d, column %d") \
    X(kErrUnexpectedTokenFoundInParseJoins2, 30169, "Unexpected token '%s' found at line %d, column %d") \
    X(kErrUnexpectedTokenFoundInParseJoins6, 30170, "Unexpected token '%s' found at line %d, column %d") \
    X(kErrUnexpectedTokenFoundInParseJoins3, 30171, "Unexpected token '%s' found at line %d, column %d") \
    X(kErrUnexpectedTokenFoundInParseJoins4, 30172, "Unexpected token '%s' found at line %d, column %d") \
    X(kErrUnexpectedTokenFoundInParseJoins5, 30173, "Unexpected token '%s' found at line %d, column %d") \
    X(kErrUnexpectedTokenFoundInParseJoins7, 30174, "Unexpected token '%s' found at line %d, column %d") \
    X(kErrTokenJoinExpectedInParseJoins, 30175, "Token 'JOIN' expected, but '%s' found at line %d, column %d") \
    X(kErrTableNameExpectedInParseJoins, 30176, "Table name expected, but '%s' found at line %d, column %d") \
    X(kErrFieldPseudonymExpectedInCheckPseudonym, 30177, "Field pseudonym expected, but '%s' found at line %d, column %d") \
    X(kErrFieldNameExpectedInParseTableReference, 30179, "Field name expected, but '%s' found at line %d, column %d") \
    X(kErrTableNameExpectedInSQLSelectParse, 30180, "Table name expected, but '%s' found at line %d, column %d") \
    X(kErrTableNameExpectedInSQLSelectParse2, 30181, "Table name expected, but '%s' found at line %d, column %d") \
    X(kErrTokenFromExpectedInSQLSelectParse, 30184, "Token 'FROM' expected, but '%s' found at line %d, column %d") \
    X(kErrTokenExpectedInSQLSelectParse, 30185, "Token 'BY' expected, but '%s' found at line %d, column %d") \
    X(kErrUnexpectedTokenFoundInParseOrderByClause, 30186, "Unexpected token '%s' found at line %d, column %d") \
    X(kErrFieldNameExpectedInParseOrderByClause, 30187, "Field name expected, but '%s' found at line %d, column %d") \
    X(kErrTokenExpectedInParseOrderByClause, 30188, "Token 'BY' expected, but '%s' found at line %d, column %d") \
    X(kErrUnexpectedTokenFoundInParseOrderByClause2, 30189, "Unexpected token '%s' found at line %d, column %d") \
    X(kErrTokenExpectedInParseSetOptions, 30193, "Token '(' expected, but '%s' found at line %d, column %d") \
    X(kErrTokenSelectExpectedInParsePrimary, 30194, "Token 'SELECT' expected, but '%s' found at line %d, column %d") \
    X(kErrOrderByColumnNotFound, 30195, "Column '%s' from ORDER BY clause not found") \
    X(kErrDatasetAoNotAssigned, 30196, "Dataset and AO not assigned") \
    X(kErrFieldNotFoundInAssignAO, 30197, "Field '%s' not found") \
    X(kErrNodeNotField, 30198, "Node is not a field") \
    X(kErrValueNullInAssignCursor, 30202, "Value is Null") \
    X(kErrUnexpectedEndSqlCommandInParseValues, 30203, "Unexpected end of SQL command found at line %d, column %d") \
    X(kErrSymbolExpectedInParseValues2, 30204, "')' or ',' symbol expected, but '%s' found at line %d, column %d") \
    X(kErrUnexpectedEndSqlCommandInSQLInsertParse, 30205, "Unexpected end of SQL command found at line %d, column %d") \
    X(kErrTokenIntoExpectedInSQLInsertParse, 30206, "Token 'INTO' expected, but '%s' found at line %d, column %d") \
    X(kErrTableNameExpectedInSQLInsertParse, 30207, "Table name expected, but '%s' found at line %d, column %d") \
    X(kErrTableNameExpectedInSQLInsertParse2, 30208, "Table name expected, but '%s' found at line %d, column %d") \
    X(kErrUnexpectedEndSqlCommandInSQLInsertParse2, 30209, "Unexpected end of SQL command found at line %d, column %d") \
    X(kErrQuotedPasswordExpectedInSQLInsertParse, 30210, "Quoted password expected (for PASSWORD \"passwordData\"), but '%s' found at line %d, column %d") \
    X(kErrUnexpectedEndSqlCommandInSQLInsertParse3, 30211, "Unexpected end of SQL command found at line %d, column %d") \
    X(kErrUnexpectedEndSqlCommandInSQLInsertParse4, 30212, "Unexpected end of SQL command found at line %d, column %d") \
    X(kErrSymbolExpectedInSQLInsertParse, 30212, "')' or ',' symbol expected, but '%s' found at line %d, column %d") \
    X(kErrUnexpectedEndSqlCommandInSQLInsertParse5, 30213, "Unexpected end of SQL command found at line %d, column %d") \
    X(kErrSymbolExpectedInParseValues, 30214, "'(' symbol expected, but '%s' found at line %d, column %d") \
    X(kErrBlankSqlCommandInSQLUpdateParse, 30216, "Blank SQL command") \
    X(kErrTableNameExpectedInSQLUpdateParse, 30217, "Table name expected, but '%s' found at line %d, column %d") \
    X(kErrErrorParsingParameterInSQLUpdateParse, 30218, "Error parsing parameter '%s' at line %d, column %d") \
    X(kErrTokenSetExpectedInSQLUpdateParse, 30220, "Token 'SET' expected, but '%s' found at line %d, column %d") \
    X(kErrTokenExpectedInSQLUpdateParse, 30221, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrUnexpectedEndSqlCommandInParseColumn, 30221, "Unexpected end of SQL command found at line %d, column %d") \
    X(kErrTokenExpectedInSQLUpdateParse2, 30222, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrUnexpectedEndSqlCommandInSQLUpdateParse, 30223, "Unexpected end of SQL command found at line %d, column %d") \
    X(kErrUnexpectedEndSqlCommandInSQLDeleteParse, 30224, "Unexpected end of SQL command found at line %d, column %d") \
    X(kErrTokenExpectedInParseElements, 30226, "Token '(' expected, but '%s' found at line %d, column %d") \
    X(kErrFieldNameExpectedInParseColumnDef, 30227, "Field name expected, but '%s' found at line %d, column %d") \
    X(kErrFieldTypeExpectedInParseColumnDef, 30228, "Field type expected, but '%s' found at line %d, column %d") \
    X(kErrSymbolExpectedInParseElements, 30229, "')' or ',' symbol expected, but '%s' found at line %d, column %d") \
    X(kErrTableNameExpectedInParseTableName, 30230, "Table name expected, but '%s' found at line %d, column %d") \
    X(kErrTableNameExpectedInParseTableName2, 30231, "Table name expected, but '%s' found at line %d, column %d") \
    X(kErrUnknownFieldTypeInParseColumnDef, 30232, "Unknown field type '%s' at line %d, column %d") \
    X(kErrSymbolExpectedInParseColumnDef, 30233, "'(' symbol expected, but '%s' found at line %d, column %d") \
    X(kErrDecimalConstantExpectedInParseColumnDef, 30235, "Decimal constant expected, but '%s' found at line %d, column %d") \
    X(kErrSymbolExpectedInParseColumnDef2, 30236, "')' or ',' symbol expected, but '%s' found at line %d, column %d") \
    X(kErrUnexpectedEndSqlCommandInParseColumnDef, 30237, "Unexpected end of SQL command found at line %d, column %d") \
    X(kErrQuotedPasswordExpectedInParseTableName, 30238, "Quoted password expected (for PASSWORD \"passwordData\"), but '%s' found at line %d, column %d") \
    X(kErrUnexpectedTokenFoundInDDLTableManipulationCheckEnd, 30246, "Unexpected token '%s' found at line %d, column %d") \
    X(kErrCannotCreateTableInExecSQL, 30247, "Cannot create table. Table '%s' already exists") \
    X(kErrErrorCreatingTableInExecSQL, 30248, "Error creating table: '%s'") \
    X(kErrBlankSqlCommandInDDLCreateTableParse, 30249, "Blank SQL command") \
    X(kErrErrorDroppingTable, 30250, "Error dropping table: '%s'") \
    X(kErrBlankSqlCommandInDDLDropTableParse, 30251, "Blank SQL command") \
    X(kErrAddDropModifyKeywordInDDLAlterTableParse2, 30252, "ADD, DROP or MODIFY keyword expected, but '%s' found at line %d, column %d") \
    X(kErrAddDropModifyKeywordInDDLAlterTableParse, 30253, "ADD, DROP or MODIFY keyword expected, but '%s' found at line %d, column %d") \
    X(kErrFieldNotFoundInExecute, 30259, "Field '%s' not found") \
    X(kErrBlankSqlCommandInDDLAlterTableParse, 30261, "Blank SQL command") \
    X(kErrErrorAlteringTable, 30265, "Error altering table: '%s'") \
    X(kErrIndexKeywordExpectedInParseIndexElement, 30267, "'INDEX' keyword expected, but '%s' found at line %d, column %d") \
    X(kErrIndexKeywordExpectedInParseIndexElement2, 30268, "'INDEX' keyword expected, but '%s' found at line %d, column %d") \
    X(kErrIndexNameExpectedInParseIndexElement, 30269, "index name expected, but '%s' found at line %d, column %d") \
    X(kErrKeywordExpectedInDDLCreateIndexParse, 30270, "'ON' keyword expected, but '%s' found at line %d, column %d") \
    X(kErrKeywordExpectedInDDLCreateIndexParse2, 30271, "'ON' keyword expected, but '%s' found at line %d, column %d") \
    X(kErrSymbolExpectedInDDLCreateIndexParse, 30273, "'(' symbol expected, but '%s' found at line %d, column %d") \
    X(kErrFieldNameExpectedInParseIndexColumn, 30274, "Field name expected, but '%s' found at line %d, column %d") \
    X(kErrQuotedPasswordExpectedInDDLCreateIndexParse, 30275, "Quoted password expected (for PASSWORD \"passwordData\"), but '%s' found at line %d, column %d") \
    X(kErrSymbolExpectedInDDLCreateIndexParse2, 30276, "')' or ',' symbol expected, but '%s' found at line %d, column %d") \
    X(kErrUnexpectedEndSqlCommandInDDLCreateIndexParse, 30277, "Unexpected end of SQL command found at line %d, column %d") \
    X(kErrUnexpectedEndSqlCommandInDDLDropIndexParse, 30281, "Unexpected end of SQL command found at line %d, column %d") \
    X(kErrQuotedPasswordExpectedInDDLDropIndexParse, 30282, "Quoted password expected (for PASSWORD \"passwordData\"), but '%s' found at line %d, column %d") \
    X(kErrSubqueryTypeUnknown, 30283, "Cannot determine expression type") \
    X(kErrFieldExpressionTypeUnknown, 30284, "Cannot determine expression type") \
    X(kErrCannotAllocate0Bytes, 30286, "Cannot allocate 0 bytes") \
    X(kErrUnknownOperatorInExprNodeDateFunctionGetDataType, 30287, "Unknown operator: '%s'") \
    X(kErrUnknownDataTypeInFieldTypeToAdvancedFieldType, 30289, "Unknown DataType: '%s'") \
    X(kErrUnexpectedEndSqlCommandInParseAutoincOptions, 30290, "Unexpected end of SQL command found at line %d, column %d") \
    X(kErrIntegerExpectedInParseColumnDef2, 30291, "Integer expected, but '%s' found at line %d, column %d") \
    X(kErrIntegerExpectedInParseColumnDef, 30292, "Integer expected, but '%s' found at line %d, column %d") \
    X(kErrUnexpectedTokenFoundInParseAutoincOptions, 30294, "Unexpected token '%s' found at line %d, column %d") \
    X(kErrUnsupportedAutoincDataTypeInParseAutoincOptions, 30295, "Unsupported Autoinc DataType (%s) found at line %d, column %d") \
    X(kErrErrorParsingParameter, 30297, "Error parsing parameter '%s' at line %d, column %d") \
    X(kErrUnexpectedEndSqlCommandInParseDefault, 30297, "Unexpected end of SQL command found at line %d, column %d") \
    X(kErrDefaultDeclaredTwice, 30299, "Default value for column '%s' declared twice") \
    X(kErrCannotReadFromStreamInConstraintDefUniqueLoadFromStream, 30303, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrCannotReadFromStreamInConstraintDefUniqueLoadFromStream2, 30304, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrCannotReadFromStreamInConstraintDefUniqueLoadFromStream6, 30305, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrInvalidStoredNameLengthInConstraintDefUniqueLoadFromStream, 30305, "Invalid stored name length %d") \
    X(kErrCannotReadFromStreamInConstraintDefUniqueLoadFromStream7, 30306, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrInvalidStoredNameLengthInConstraintDefUniqueLoadFromStream2, 30306, "Invalid stored name length %d") \
    X(kErrCannotReadFromStreamInConstraintDefUniqueLoadFromStream8, 30307, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrInvalidStoredNameLengthInConstraintDefUniqueLoadFromStream3, 30307, "Invalid stored name length %d") \
    X(kErrCannotReadFromStreamInConstraintDefUniqueLoadFromStream9, 30308, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrInvalidStoredNameLengthInConstraintDefUniqueLoadFromStream4, 30308, "Invalid stored name length %d") \
    X(kErrInvalidConstraintColumnCount, 30309, "Invalid constraint column count %d") \
    X(kErrCannotReadFromStreamInConstraintDefUniqueLoadFromStream4, 30309, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrCannotReadFromStreamInConstraintDefUniqueLoadFromStream5, 30310, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrCannotReadFromStreamInConstraintDefUniqueLoadFromStream12, 30311, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrInvalidStoredNameLengthInConstraintDefUniqueLoadFromStream7, 30311, "Invalid stored name length %d") \
    X(kErrCannotReadFromStreamInConstraintDefUniqueLoadFromStream13, 30312, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrInvalidStoredNameLengthInConstraintDefUniqueLoadFromStream8, 30312, "Invalid stored name length %d") \
    X(kErrCannotWriteStreamInConstraintDefUniqueSaveToStream, 30313, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotWriteStreamInConstraintDefUniqueSaveToStream2, 30314, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotWriteStreamInConstraintDefUniqueSaveToStream6, 30315, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrNameTooLongStoredInConstraintDefUniqueSaveToStream, 30315, "Name too long to be stored: '%s'") \
    X(kErrUnknownConstraintType, 30316, "Unknown Constraint Type: '%d'") \
    X(kErrNotImplementedYetInConstraintDefsLoadFromStream, 30316, "Not implemented yet") \
    X(kErrCannotWriteStreamInConstraintDefUniqueSaveToStream7, 30316, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotReadFromStreamInConstraintDefUniqueLoadFromStream3, 30317, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrCannotWriteStreamInConstraintDefUniqueSaveToStream8, 30317, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrNameTooLongStoredInConstraintDefUniqueSaveToStream2, 30317, "Name too long to be stored: '%s'") \
    X(kErrCannotWriteStreamInConstraintDefUniqueSaveToStream3, 30318, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotWriteStreamInConstraintDefUniqueSaveToStream4, 30319, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrPrimaryKeyConstraintViolatedInConstraintManagerCheckConstraints, 30319, "Primary Key constraint '%s' violated. Duplicate found.") \
    X(kErrCannotWriteStreamInConstraintDefUniqueSaveToStream5, 30320, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrConstraintUniqueViolatedInConstraintManagerCheckConstraints, 30320, "Constraint unique '%s' violated. Duplicate found.") \
    X(kErrCannotReadFromStreamInConstraintDefUniqueLoadFromStream10, 30321, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrInvalidStoredNameLengthInConstraintDefUniqueLoadFromStream5, 30321, "Invalid stored name length %d") \
    X(kErrCannotWriteStreamInConstraintDefUniqueSaveToStream11, 30321, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrNameTooLongStoredInConstraintDefUniqueSaveToStream4, 30321, "Name too long to be stored: '%s'") \
    X(kErrCannotReadFromStreamInConstraintDefUniqueLoadFromStream11, 30322, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrInvalidStoredNameLengthInConstraintDefUniqueLoadFromStream6, 30322, "Invalid stored name length %d") \
    X(kErrCannotWriteStreamInConstraintDefUniqueSaveToStream12, 30322, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotWriteStreamInConstraintDefUniqueSaveToStream9, 30323, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrNameTooLongStoredInConstraintDefUniqueSaveToStream3, 30323, "Name too long to be stored: '%s'") \
    X(kErrCannotWriteStreamInConstraintDefUniqueSaveToStream10, 30324, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrPrimaryKeyIndexNotFound, 30325, "Index '%s' not found") \
    X(kErrUniqueIndexNotFound, 30326, "Index '%s' not found") \
    X(kErrInvalidTableNameReference, 30327, "Invalid table name in reference. Table name = %s, table alias = %s, tname = %s") \
    X(kErrFieldNotFoundInCheckConstraints, 30329, "Field #%d not found") \
    X(kErrConstraintViolatedInConstraintManagerCheckConstraints, 30330, "Constraint '%s' violated. Value in field '%s' cannot be null") \
    X(kErrPrimaryKeyFieldNotFound, 30331, "Field '%s' not found") \
    X(kErrUniqueFieldNotFound, 30332, "Field '%s' not found") \
    X(kErrUnexpectedEndSqlCommandInParseIndexColumns, 30333, "Unexpected end of SQL command found at line %d, column %d") \
    X(kErrTokenExpectedInNumericFunction12, 30334, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrFieldNotFoundInHolds, 30337, "Field '%s' not found") \
    X(kErrUnknownOperatorInGetDataValue3, 30338, "Unknown operator: '%s'") \
    X(kErrMethodNotOverridedClass, 30339, "The method '%s' is not overrided in class '%s'") \
    X(kErrFieldNotFoundInTableDataRenameField, 30343, "Field '%s' not found") \
    X(kErrCannotRenameFieldInTableDataRenameField, 30344, "Cannot rename field '%s'. Field '%s' already exists") \
    X(kErrFieldNotFoundInCursorRenameField, 30345, "Field '%s' not found") \
    X(kErrCannotRenameFieldInCursorRenameField, 30346, "Cannot rename field '%s'. Field '%s' already exists") \
    X(kErrRestructureTableError, 30347, "Restructure table error: '%s'") \
    X(kErrFieldNotFoundInDeleteFieldDef, 30349, "Field '%s' not found") \
    X(kErrFieldNameAlreadyExists, 30351, "A field with the name '%s' already exists") \
    X(kErrTokenExpectedInDDLAlterTableParse, 30352, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrUnexpectedEndSqlCommandInParseNextCommand4, 30353, "Unexpected end of SQL command found at line %d, column %d") \
    X(kErrBlankSqlCommandInDDLRenameTableParse, 30354, "Blank SQL command") \
    X(kErrTokenExpectedInDDLRenameTableParse, 30355, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrErrorParsingParameterInParseValues, 30357, "Error parsing parameter '%s' at line %d, column %d") \
    X(kErrValueParameterNotFound, 30358, "Value for parameter '%s' not found") \
    X(kErrParameterIndexOutBounds, 30359, "Parameter index out of bounds (%d)") \
    X(kErrValueNullInAssignValueToField, 30359, "Value is Null") \
    X(kErrSqlTextNotUtf8, 30360, "SQL text is not valid UTF-8") \
    X(kErrInvalidTextInLiteral, 30360, "Invalid text '%s' at line %d, column %d") \
    X(kErrCannotCreateFileInCreateAndOpenFile, 30361, "Cannot create file: '%s' Error code: %d. ErrorMessage: %s") \
    X(kErrParameterNameInvalid, 30362, "Parameter '%s' does not hold a valid name at line %d, column %d") \
    X(kErrCannotOpenFileInOpenFile, 30364, "Cannot open file:'%s' Error code: %d. ErrorMessage: %s") \
    X(kErrNotAvailableExpression, 30365, "%s is not available in this expression") \
    X(kErrExpressionNodeNotChild, 30366, "Expression node is not a child of its parent") \
    X(kErrUnknownAccessMode, 30366, "Unknown Access mode: '%d'") \
    X(kErrFieldCannotReadHere, 30367, "Field '%s' cannot be read here") \
    X(kErrUnknownShareMode, 30367, "Unknown Share mode: '%d'") \
    X(kErrExistsNeedsSubquery, 30368, "EXISTS needs a subquery") \
    X(kErrQuantifiedComparisonsNeedSubquery, 30368, "Quantified comparisons need a subquery") \
    X(kErrInvalidFloatingPointOperation, 30369, "Invalid floating point operation in function '%s'") \
    X(kErrCannotTruncateFileBytes, 30370, "Cannot Truncate File '%s' to %d bytes. ErrorCode:%d. ErrorMessage: %s") \
    X(kErrIntegerOverflowFunction, 30370, "Integer overflow in function '%s'") \
    X(kErrCannotGetFileSize, 30371, "Cannot Get File Size for file: '%s'. ErrorCode:%d. ErrorMessage: %s") \
    X(kErrInvalidDateForToDate, 30371, "Invalid date '%s' for TODATE: %s") \
    X(kErrBase64ArgumentInvalid, 30372, "String argument expected for function '%s' is not valid Base64") \
    X(kErrCannotSetFilePosition, 30372, "Cannot Set File Position to %d. FileName='%s'. FilePosition = %d, FileSize = %d") \
    X(kErrIntegerOutRangeInLiteral, 30373, "Integer '%s' out of range at line %d, column %d") \
    X(kErrBlankFileName, 30374, "Cannot create file with blank FileName") \
    X(kErrNameUnstorable, 30374, "Name '%s' holds a character the engine cannot store at line %d, column %d") \
    X(kErrParameterNameUnstorable, 30374, "Parameter name '%s' holds a character the engine cannot store: %s") \
    X(kErrTokenExpectedInCaseOrCoalesce2, 30375, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrDatabaseFileClosed, 30376, "Cannot perform this operation (%s) on a closed file") \
    X(kErrExpressionNestedTooDeeplyInTGuard, 30376, "Expression is nested too deeply at line %d, column %d") \
    X(kErrDatabaseFileOpened, 30377, "Cannot perform this operation (%s) on a opened file") \
    X(kErrExpressionTooComplexInTGuard, 30377, "Expression is too complex at line %d, column %d") \
    X(kErrEndFilterExpected, 30378, "End of filter expected, but '%s' found at line %d, column %d") \
    X(kErrCannotFlushFileBuffers, 30379, "Cannot flush file buffers for file: '%s'. ErrorCode:%d. ErrorMessage: %s") \
    X(kErrArithmeticErrorOperator, 30380, "Arithmetic error in operator '%s': %s") \
    X(kErrArithmeticErrorSqlStatementInArithmeticError, 30381, "Arithmetic error in SQL statement: %s") \
    X(kErrUnknownPageType, 30382, "Unknown Page Type: (%d)") \
    X(kErrTransactedFileExists, 30383, "Cannot create internal file. File already exists. StartPageNo=%d") \
    X(kErrTransactedFileReadShort, 30387, "Cannot read internal file. FileSize=%d. ReadSize=%d") \
    X(kErrDamagedInternalFileHeader, 30388, "Damaged internal file header. StartPageNo=%d. Size=%d. DecompressedSize=%d") \
    X(kErrTransactedFileReadShort2, 30388, "Cannot read internal file. FileSize=%d. ReadSize=%d") \
    X(kErrTransactedFileClosed, 30389, "Cannot perform this operation (%s) on closed internal file") \
    X(kErrErrorCreatingSystemDirectory, 30392, "Error creating SystemDirectory. SystemDirectoryPageNo=%d. Real PageNo=%d.") \
    X(kErrTableListFileOpened, 30393, "Table list file already opened.") \
    X(kErrCannotCreateTableInAddTable, 30395, "Cannot create table. Table '%s' already exists") \
    X(kErrTableDoesNotExistInOpenTable, 30396, "Table '%s' does not exist.") \
    X(kErrTableDoesNotExistInRenameTable, 30397, "Table '%s' does not exist.") \
    X(kErrErrorInGetNextObjectID, 30399, "Error - database file is not opened.") \
    X(kErrCannotReadFromFileInGetNextObjectID, 30400, "Cannot Read from file: '%s' Position = %d, Count = %d, FilePosition = %d, FileSize = %d, ErrorCode:%d. ErrorMessage: %s") \
    X(kErrCannotGetNextObjectID, 30401, "Cannot get NextObjectID. File area is Locked.") \
    X(kErrFieldNotFoundInBaseFieldManagerIncLastAutoinc, 30402, "Field #%d not found") \
    X(kErrFieldNotFoundInBaseFieldManagerIncLastAutoinc2, 30403, "Field #%d not found") \
    X(kErrCannotWriteFileInGetNextObjectID, 30404, "Cannot Write to file: '%s' Position = %d, Count = %d, FilePosition = %d, FileSize = %d, ErrorCode:%d. ErrorMessage: %s") \
    X(kErrTableDoesNotExistInRemoveTable, 30405, "Table '%s' does not exist.") \
    X(kErrCannotWriteFileInInitObjectID, 30406, "Cannot Write to file: '%s' Position = %d, Count = %d, FilePosition = %d, FileSize = %d, ErrorCode:%d. ErrorMessage: %s") \
    X(kErrCannotReadFromStreamInFieldDefLoadFromStream7, 30407, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrCannotReadFromStreamInFieldDefLoadFromStream8, 30408, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrCannotReadFromStreamInFieldDefLoadFromStream9, 30409, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrCannotReadFromStreamInFieldDefLoadFromStream10, 30410, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrCannotReadFromStreamInFieldDefLoadFromStream11, 30411, "Cannot read from stream. Position = %d, Stream size = %d, Block size = %d, Bytes Read = %d") \
    X(kErrCannotWriteStreamInFieldDefSaveToStream7, 30412, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotWriteStreamInFieldDefSaveToStream8, 30413, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotWriteStreamInFieldDefSaveToStream9, 30414, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotWriteStreamInFieldDefSaveToStream10, 30415, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrCannotWriteStreamInFieldDefSaveToStream11, 30416, "Cannot write to stream. Position = %d, Stream size = %d, Block size = %d, Bytes Write = %d") \
    X(kErrWrongPageTypeInFindFreePageInEAM, 30423, "Wrong page type. Found '%s', but expecting: '%s'") \
    X(kErrWrongPageTypeInSetPageBit, 30424, "Wrong page type. Found '%s', but expecting: '%s'") \
    X(kErrPageAlreadyUsed, 30425, "Page: %d already used") \
    X(kErrPageAlreadyFree, 30427, "Page: %d already free") \
    X(kErrWrongPageTypeInUpdateExtentEntry, 30428, "Wrong page type. Found '%s', but expecting: '%s'") \
    X(kErrPageNotAddressableInSetPageBit, 30430, "Page: %d cannot be addressed. TotalPageCount=%d") \
    X(kErrWrongPageTypeInGetPageUsageFromPFS, 30430, "Wrong page type. Found '%s', but expecting: '%s'") \
    X(kErrPageNotAddressableInUpdateExtentEntry, 30431, "Page: %d cannot be addressed. TotalPageCount=%d") \
    X(kErrWrongPageTypeInFindLastUsedPage, 30432, "Wrong page type. Found '%s', but expecting: '%s'") \
    X(kErrCannotDeleteMapPage, 30434, "Cannot delete PFS or EAM page. PageNo=%d") \
    X(kErrErrorInReadCryptoHeader, 30436, "Error - database file is not opened.") \
    X(kErrErrorInWriteCryptoHeader, 30437, "Error - database file is not opened.") \
    X(kErrCannotWriteFileInWriteCryptoHeader, 30438, "Cannot Write to file: '%s' Position = %d, Count = %d, FilePosition = %d, FileSize = %d, ErrorCode:%d. ErrorMessage: %s") \
    X(kErrCannotReadFromFileInReadCryptoHeader, 30439, "Cannot Read from file: '%s' Position = %d, Count = %d, FilePosition = %d, FileSize = %d, ErrorCode:%d. ErrorMessage: %s") \
    X(kErrCannotReadFromFileInOpenDatabase, 30442, "Cannot Read from file: '%s' Position = %d, Count = %d, FilePosition = %d, FileSize = %d, ErrorCode:%d. ErrorMessage: %s") \
    X(kErrErrorInWriteLockedBytes, 30443, "Error - database file is not opened.") \
    X(kErrCannotWriteFileInWriteLockedBytes, 30444, "Cannot Write to file: '%s' Position = %d, Count = %d, FilePosition = %d, FileSize = %d, ErrorCode:%d. ErrorMessage: %s") \
    X(kErrCannotOpenDatabase, 30445, "Cannot open database - incorrect password") \
    X(kErrDecryptPageError, 30446, "Decrypt page error. Check CRC failed. PageNo: %d") \
    X(kErrCannotEncipherPasswordBlock, 30447, "Cannot encipher the password control block") \
    X(kErrEncryptPageError, 30447, "Encrypt page error. PageNo: %d") \
    X(kErrCannotCopyTableInCopyTable, 30447, "Cannot copy table '%s.%s' into it self") \
    X(kErrTableAlreadyExistsInCopyTable2, 30448, "Table '%s.%s' already exists") \
    X(kErrCreateDatabaseFailed, 30449, "Create database error: '%s'") \
    X(kErrCannotWriteCommitJournal, 30450, "Cannot write commit journal '%s'. ErrorCode:%d. ErrorMessage: %s") \
    X(kErrCreateTableErrorInCopyTable, 30450, "Create table '%s.%s' error: '%s'") \
    X(kErrTableAlreadyExists, 30451, "Table %s already exists") \
    X(kErrCannotReadFromFileInSaveGaps, 30451, "Cannot Read from file: '%s' Position = %d, Count = %d, FilePosition = %d, FileSize = %d, ErrorCode:%d. ErrorMessage: %s") \
    X(kErrRenameTableIntoItself, 30452, "Cannot rename table '%s' into itself") \
    X(kErrCannotWriteFileInRecover, 30452, "Cannot Write to file: '%s' Position = %d, Count = %d, FilePosition = %d, FileSize = %d, ErrorCode:%d. ErrorMessage: %s") \
    X(kErrCannotCreateTableField, 30453, "Cannot create table '%s' with field: %s %s(%d)") \
    X(kErrOperationFailed, 30456, "Operation %s failed: %s") \
    X(kErrBlankSqlCommandInSQLStartTransactionParse, 30457, "Blank SQL command") \
    X(kErrTokenExpectedInSQLStartTransactionParse, 30458, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrUnexpectedEndSqlCommandInSQLStartTransactionParse, 30459, "Unexpected end of SQL command found at line %d, column %d") \
    X(kErrTokenExpectedInSQLStartTransactionParse2, 30460, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrBlankSqlCommandInSQLCommitParse, 30461, "Blank SQL command") \
    X(kErrTokenExpectedInSQLCommitParse, 30462, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrBlankSqlCommandInSQLRollbackParse, 30463, "Blank SQL command") \
    X(kErrTokenExpectedInSQLRollbackParse, 30464, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrTokenExpectedInCast, 30465, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrUnsupportedDataTypeInGetDataSize, 30466, "Unsupported data type '%s'") \
    X(kErrInputExpressionCaseFunctionInCaseOrCoalesce, 30467, "Input expression for CASE function expected, but '%s' found at line %d, column %d") \
    X(kErrTokenExpectedInCaseOrCoalesce3, 30468, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrWhenExpressionCaseFunctionInCaseOrCoalesce2, 30469, "When Expression for CASE function expected, but '%s' found at line %d, column %d") \
    X(kErrTokenExpectedInCaseOrCoalesce5, 30470, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrElseResultExpressionCaseInCaseOrCoalesce2, 30471, "'Else Result Expression' for CASE function expected, but '%s' found at line %d, column %d") \
    X(kErrTokenExpectedInCaseOrCoalesce7, 30472, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrSearchConditionCaseFunctionInCaseOrCoalesce, 30474, "Search Condition for CASE function expected, but '%s' found at line %d, column %d") \
    X(kErrTokenExpectedInCaseOrCoalesce4, 30475, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrWhenExpressionCaseFunctionInCaseOrCoalesce, 30476, "When Expression for CASE function expected, but '%s' found at line %d, column %d") \
    X(kErrElseResultExpressionCaseInCaseOrCoalesce, 30477, "'Else Result Expression' for CASE function expected, but '%s' found at line %d, column %d") \
    X(kErrTokenExpectedInCaseOrCoalesce6, 30478, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrTokenExpectedInValueExpression, 30479, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrStringArgumentExpectedFunctionInValueExpression, 30480, "String argument expected for function 'MimeToBin()', but '%s' found at line %d, column %d") \
    X(kErrTokenExpectedInValueExpression2, 30481, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrInvalidPointerInInternalReadPage, 30482, "Invalid pointer") \
    X(kErrCannotUnlockSessionsFileInActiveSessionsFileGetDBFileConnectionsCount, 30484, "Cannot unlock sessions file") \
    X(kErrTokenExpectedInDDLDropTableParse, 30485, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrTokenExpectedInDDLCreateTableParse, 30486, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrTokenExpectedInDDLCreateTableParse2, 30487, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrTokenExpectedInParseColumnDef, 30488, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrTokenExpectedInParseColumnDef2, 30489, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrBlankSqlCommandInDDLTruncateTableParse, 30490, "Blank SQL command") \
    X(kErrErrorTruncatingTable, 30491, "Error truncating table: '%s'") \
    X(kErrMissingSymbolInTParserExists, 30492, "Missing symbol ')' at line %d, column %d") \
    X(kErrTableNameExpectedInSQLInsertParse3, 30493, "Table name expected, but '%s' found at line %d, column %d") \
    X(kErrTokenExpectedInSQLUpdateParse3, 30494, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrUnexpectedEndSqlCommandInSQLUpdateParse2, 30494, "Unexpected end of SQL command found at line %d, column %d") \
    X(kErrTokenExpectedInSQLUpdateParse4, 30495, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrUnexpectedEndSqlCommandInSQLUpdateParse3, 30495, "Unexpected end of SQL command found at line %d, column %d") \
    X(kErrUnexpectedEndSqlCommandInParseForRowSubqueryExpression, 30497, "Unexpected end of SQL command found at line %d, column %d") \
    X(kErrTableNameExpectedInDDLDropIndexParse, 30498, "Table name expected, but '%s' found at line %d, column %d") \
    X(kErrMissingFieldName, 30499, "Missing field name. FieldNo=%d, table '%s'") \
    X(kErrTokenExpectedInMathFunction5, 30502, "Token '%s' expected, but '%s' found at line %d, column %d") \
    X(kErrArgumentExpectedFunctionInMathFunction4, 30503, "Argument expected for function '%s' at line %d, column %d") \
    X(kErrArgumentExpectedFunctionInMathFunction5, 30504, "Argument expected for function '%s' at line %d, column %d") \
    X(kErrArgumentExpectedFunctionInMathFunction6, 30505, "Argument expected for function '%s' at line %d, column %d") \
    X(kErrTokenExpectedInMathFunction6, 30506, "Token '%s' expected, but '%s' found at line %d, column %d")

// Makes one definition out of one list entry: X(kErrMemoryOverrunDetected, 30137, "Memory overrun
// detected") becomes inline constexpr TKLDNativeError kErrMemoryOverrunDetected{30137, "Memory
// overrun detected"}; with the semicolon supplied here, which is why the entries have no
// separators between them. Being inline, each constant is one object shared by all the source
// files that include the header, rather than a copy in each. The braces also reject narrowing, so
// a code too large for 32 bits would not compile. The parameters Code and Text replace those words
// wherever they occur in the macro body, so the members are initialised by position and not by
// name.
#define KLD_DECLARE_NATIVE_ERROR(Name, Code, Text) inline constexpr TKLDNativeError Name{Code, Text};
// Defines all the constants at once, at global scope. Two entries with the same name stop the
// build here as a redefinition, but two entries with the same code compile without a word, so a
// new error's number has to be checked against the list by eye. The whole list is one logical line
// joined by backslashes: an entry added in the middle needs its trailing backslash or the list
// ends there, and the last entry has none.
KLD_NATIVE_ERRORS(KLD_DECLARE_NATIVE_ERROR)
#undef KLD_DECLARE_NATIVE_ERROR
