#include "app/principal/registry_store.h"

#include "app/principal/principal.h"
#include "platform/settings/settings_file.h"
#include "platform/ui/modal_host.h"

namespace {

QString ProgramKey() { return Principal->DossRegistreLocRacine; }

QString CompanyKey() { return Principal->DossRegistreLocRacine + Principal->IdLgnGlobBddPpalRegistre; }

void Write(const QString &key, const QString &name, const QString &value)
{
    try {
        platform::SettingsKey::Open(key, true).WriteString(name, value);
    } catch (const std::exception &) {
        ui::ShowMessage(QStringLiteral("Une erreur est survenue lors de l'écriture dans la base de registre."),
                        ui::DialogIcon::Error);
    }
}

QString Read(const QString &key, const QString &name)
{
    try {
        return platform::SettingsKey::Open(key, true).ReadString(name);
    } catch (const std::exception &) {
        ui::ShowMessage(QStringLiteral("Une erreur est survenue lors de la lecture dans la base de registre."),
                        ui::DialogIcon::Error);
        return {};
    }
}

} // namespace

void EcritRegistreDoss(const QString &Name, const QString &Value) { Write(CompanyKey(), Name, Value); }

QString LectRegistreDoss(const QString &Name) { return Read(CompanyKey(), Name); }

bool ExisteRegistreDoss(const QString &Name) { return !LectRegistreDoss(Name).isEmpty(); }

void EcritRegistreGlob(const QString &Name, const QString &Value) { Write(ProgramKey(), Name, Value); }

QString LectRegistreGlob(const QString &Name) { return Read(ProgramKey(), Name); }

bool ExisteRegistreGlob(const QString &Name) { return !LectRegistreGlob(Name).isEmpty(); }
