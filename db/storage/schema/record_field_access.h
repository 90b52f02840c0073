#pragma once
// Field values between an engine record buffer and the form the dataset
// layer expects, for the cursor's GetFieldData and SetFieldData.
//
// Conversions by declared type: Shortint <-> 16-bit signed, Cardinal <->
// 64-bit, Single <-> Double, Extended (80-bit) <-> Double; other types are
// copied as they are, at their memory data size. BLOB kinds are read through
// BLOB streams, never here.

#include <cstdint>

class TKLDFieldDefs;

// False when the field is NULL; with a nullptr Buffer only tests for NULL.
// A nullptr record buffer raises 10003, a bad field number 10000.
bool GetFieldDataFromRecordBuffer(std::int32_t FieldNo, const TKLDFieldDefs &FieldDefs,
                                  void *Buffer, const unsigned char *RecordBuffer);
// A nullptr Buffer, or an empty text in a text field, makes the field NULL.
// A bad field number raises 10004.
void SetFieldDataToRecordBuffer(std::int32_t FieldNo, const TKLDFieldDefs &FieldDefs,
                                const void *Buffer, unsigned char *RecordBuffer);
// Nullptr buffers raise 10122 / 10123.
bool BuffersEqual(const void *Buffer1, const void *Buffer2, std::int32_t Size);
