#include "platform/settings/settings_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStandardPaths>
#include <cmath>
#include <limits>

#include "platform/folders/replacing_device.h"

namespace platform {

namespace {

const QString kKeys = QStringLiteral("keys");
const QString kString = QStringLiteral("string");
const QString kInt32 = QStringLiteral("int32");

// "\Software\x\" and "Software\x" name the same key.
QString Normalized(const QString &path)
{
    QString p = path;
    while (p.startsWith(QLatin1Char('\\')))
        p.remove(0, 1);
    while (p.endsWith(QLatin1Char('\\')))
        p.chop(1);
    return QLatin1Char('\\') + p;
}

// The member of object whose name equals name without regard to case, or the
// empty text.
QString MemberName(const QJsonObject &object, const QString &name)
{
    for (auto it = object.begin(); it != object.end(); ++it)
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            return it.key();
    return {};
}

bool IsInt32(const QJsonValue &v)
{
    if (!v.isDouble())
        return false;
    const double d = v.toDouble();
    return d >= std::numeric_limits<std::int32_t>::min() &&
           d <= std::numeric_limits<std::int32_t>::max() && d == std::floor(d);
}

QJsonObject Load(const QString &file)
{
    QFile f(file);
    if (!f.exists())
        return {};
    if (!f.open(QIODevice::ReadOnly))
        throw SettingsError("the settings file cannot be read: " + file.toStdString());
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject() ||
        !doc.object().value(kKeys).isObject())
        throw SettingsError("the settings file is damaged: " + file.toStdString());
    return doc.object();
}

void Save(const QString &file, const QJsonObject &root)
{
    if (!QDir().mkpath(QFileInfo(file).absolutePath()))
        throw SettingsError("the settings folder cannot be created: " + file.toStdString());
    // The settings are the user's alone, like the data files.
    if (!platform::SaveWholeFile(file, QJsonDocument(root).toJson(QJsonDocument::Indented),
                                 platform::SavedFor::UserOnly))
        throw SettingsError("the settings file cannot be written: " + file.toStdString());
}

} // namespace

QString SettingsFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Quivane/registry.json");
}

SettingsKey::SettingsKey(QString file, QJsonObject root, QString path)
    : FFile(std::move(file)), FRoot(std::move(root)), FPath(std::move(path))
{
}

SettingsKey SettingsKey::Open(const QString &path, bool create)
{
    const QString file = SettingsFilePath();
    QJsonObject root = Load(file);
    QJsonObject keys = root.value(kKeys).toObject();
    const QString wanted = Normalized(path);
    QString stored = MemberName(keys, wanted);
    if (stored.isEmpty()) {
        if (!create)
            throw SettingsError("no such settings key: " + wanted.toStdString());
        stored = wanted;
        keys.insert(stored, QJsonObject());
        root.insert(kKeys, keys);
        Save(file, root);
    }
    return SettingsKey(file, root, stored);
}

QJsonObject SettingsKey::Values() const { return FRoot.value(kKeys).toObject().value(FPath).toObject(); }

SettingType SettingsKey::Type(const QString &name) const
{
    const QJsonObject values = Values();
    const QString stored = MemberName(values, name);
    if (stored.isEmpty())
        return SettingType::None;
    const QJsonObject value = values.value(stored).toObject();
    if (value.value(kString).isString())
        return SettingType::String;
    if (IsInt32(value.value(kInt32)))
        return SettingType::Int32;
    throw SettingsError("the settings value " + name.toStdString() + " is damaged");
}

QString SettingsKey::ReadString(const QString &name) const
{
    switch (Type(name)) {
    case SettingType::None: return {};
    case SettingType::String:
        return Values().value(MemberName(Values(), name)).toObject().value(kString).toString();
    case SettingType::Int32: break;
    }
    throw SettingsError("the settings value " + name.toStdString() + " is not a text");
}

std::int32_t SettingsKey::ReadInteger(const QString &name) const
{
    if (Type(name) != SettingType::Int32)
        throw SettingsError("the settings value " + name.toStdString() + " is not an integer");
    return static_cast<std::int32_t>(
        Values().value(MemberName(Values(), name)).toObject().value(kInt32).toDouble());
}

void SettingsKey::WriteString(const QString &name, const QString &value)
{
    Write(name, QJsonObject{{kString, value}});
}

void SettingsKey::WriteInteger(const QString &name, std::int32_t value)
{
    Write(name, QJsonObject{{kInt32, static_cast<double>(value)}});
}

void SettingsKey::Write(const QString &name, const QJsonObject &value)
{
    if (name.isEmpty())
        throw SettingsError("a settings value needs a name");
    // Read again, so that what other keys wrote since this one was opened stays.
    QJsonObject root = Load(FFile);
    QJsonObject keys = root.value(kKeys).toObject();
    QJsonObject values = keys.value(FPath).toObject();
    const QString stored = MemberName(values, name);
    values.insert(stored.isEmpty() ? name : stored, value);
    keys.insert(FPath, values);
    root.insert(kKeys, keys);
    Save(FFile, root);
    FRoot = root;
}

} // namespace platform
