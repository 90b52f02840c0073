/*
 * Turns the page type number of a page into readable text by direct table lookup.
 */
#include "db/storage/disk/database_format.h"

#include "db/storage/common/exception.h"

std::string PageTypeName(std::uint16_t PageType)
{
    // The type number is the index, so the order must follow the numbering: 11, a BLOB page, gives
    // "TableBlob Page".
    static const char *const names[] = {"Unknown Page",
                                        "Empty Page",
                                        "EAM Page",
                                        "PFS Page",
                                        "FileSystemDirectory Page",
                                        "ActiveSessionList Page",
                                        "TableList Page",
                                        "TableLocks Page",
                                        "TableMetaData Page",
                                        "TableMostUpdated Page",
                                        "TableRecord Page",
                                        "TableBlob Page",
                                        "TableIndex Page"};
    // Keeps the index inside the table; a new type needs both a name and a higher limit here.
    if (PageType > ptTableIndex)
        throw EKLDException(30382, "Unknown Page Type: (%d)", {PageType});
    return names[PageType];
}
