#pragma once
// What the two readers share: parsing a part read from the archive, and
// walking elements by their local name, whatever prefix the writing program
// gave their namespace.

#include <QByteArray>
#include <QString>
#include <cstring>
#include <memory>
#include <pugixml.hpp>

#include "platform/sheet/sheet_formats.h"
#include "platform/zip/zip.h"

namespace sheet::detail {

inline const char *LocalName(const pugi::xml_node &node)
{
    const char *name = node.name();
    const char *colon = std::strchr(name, ':');
    return colon ? colon + 1 : name;
}

inline bool Is(const pugi::xml_node &node, const char *local)
{
    return node.type() == pugi::node_element && std::strcmp(LocalName(node), local) == 0;
}

inline pugi::xml_node Child(const pugi::xml_node &node, const char *local)
{
    for (pugi::xml_node c = node.first_child(); c; c = c.next_sibling())
        if (Is(c, local))
            return c;
    return {};
}

// An attribute by its local name.
inline pugi::xml_attribute Attribute(const pugi::xml_node &node, const char *local)
{
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        const char *name = a.name();
        const char *colon = std::strchr(name, ':');
        if (std::strcmp(colon ? colon + 1 : name, local) == 0)
            return a;
    }
    return {};
}

inline QString Utf8(const char *text) { return QString::fromUtf8(text); }

// Parses a part of the archive; a part that is absent or not XML refuses the
// file. Whitespace-only text is kept: a cell may hold spaces.
inline void ParsePart(pugi::xml_document &doc, const platform::ZipMemoryReader &zip, const QString &part)
{
    QByteArray data;
    try {
        data = zip.Read(part, kMaxEntrySize);
    } catch (const platform::ZipError &e) {
        Refuse(QString::fromUtf8(e.what()));
    }
    const pugi::xml_parse_result parsed =
        doc.load_buffer(data.constData(), static_cast<std::size_t>(data.size()), pugi::parse_default | pugi::parse_ws_pcdata);
    if (!parsed)
        Refuse(part + QStringLiteral(" : ") + QString::fromUtf8(parsed.description()));
}

// Opens the archive within the limits.
inline std::unique_ptr<platform::ZipMemoryReader> OpenArchive(const QString &Path)
{
    try {
        return std::make_unique<platform::ZipMemoryReader>(Path, kMaxEntries);
    } catch (const platform::ZipError &e) {
        Refuse(QString::fromUtf8(e.what()));
    }
}

} // namespace sheet::detail
