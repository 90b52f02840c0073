#pragma once
// The resources the program carries: SQL scripts, letter templates, example
// pictures and the print database, each by its own name. Names compare
// without regard to case.

#include <QByteArray>
#include <QString>

namespace resources {

// The bytes of resource Name; std::runtime_error when there is none.
QByteArray Bytes(const QString &Name);

} // namespace resources
