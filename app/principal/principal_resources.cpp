// The resources the program carries: SQL
// scripts read as text, and the letter templates and example pictures copied
// out into the data folder.

#include <QFile>
#include <QStringDecoder>
#include <stdexcept>

#include "app/principal/principal.h"
#include "platform/folders/folders.h"
#include "platform/folders/replacing_device.h"
#include "platform/locale/cp1252.h"
#include "platform/ui/modal_host.h"
#include "resources/resources.h"

namespace {

// File names of the letter templates, ".rvf" appended.
const char *const kTemplates[] = {
    "w Association - Don Coupon Réponse",
    "w Association - Participation Don",
    "w Bon de commande",
    "w Bulletin Adhésion participation",
    "w Catalogue Produits",
    "w Contrat - Création compte",
    "w Courrier standard",
    "w Invitation",
    "w Invitation - Coupon réponse",
    "w Liste Enumération",
    "w Nouveau",
    "w Présentation Produit Image",
    "w Proposition prix - Tableau",
    "w Questionnaire",
    "w Questionnaire - Tableau",
    "w Télecopie - Fax",
    "w Aide",
    "w Résultat Concours Lignes",
    "w Résultat Concours",
    "w Courrier standard - marges 1",
    "w Courrier standard - marges 2",
};

// The example pictures, named as the example rows refer to them.
const char *const kPictures[] = {
    "ImgPrdtTypDoss001PrdtId0001.jpg",
    "ImgTiersTyp1Doss001TbCLT0001.png",
    "Log01Doss001Styl001Doc001.png",
};

// Writes the bytes whole or not at all: a file cut short would count as
// written on the next start.
void WriteFile(const QString &path, const QByteArray &bytes)
{
    if (!platform::SaveWholeFile(path, bytes, platform::SavedFor::Others))
        throw std::runtime_error("Écriture impossible : " + path.toStdString());
}

} // namespace

QString TPrincipal::RecupResourceStr(const QString &ResName)
{
    const QByteArray bytes = resources::Bytes(ResName);
    // A byte-order sign chooses the encoding; otherwise the text is Windows-1252.
    const auto encoding = QStringConverter::encodingForData(bytes);
    QString text;
    if (encoding) {
        text = QStringDecoder(*encoding).decode(bytes);
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
    } else {
        const std::u16string utf16 =
            platform::Cp1252ToUtf16(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
        text = QString::fromStdU16String(utf16);
    }
    // The lines are joined with nothing between them.
    text.remove(QLatin1Char('\r'));
    text.remove(QLatin1Char('\n'));
    return text;
}

void TPrincipal::OuvertureMajFichModele(int Starting, int Ending)
{
    const QString folder = DossChemAppliLoc + StrMilieuDossBaseMod;
    try {
        for (int n = Starting; n <= Ending; ++n) {
            const QString name = QString::fromUtf8(kTemplates[n - 1]);
            // The user's saved variant of a template keeps it from coming back.
            const QString variant = QStringLiteral("ws ") + name.mid(2) + QStringLiteral(".rvf");
            if (!QFile::exists(folder + name + QStringLiteral(".rvf")) && !QFile::exists(folder + variant))
                EcritureResourceStr(QStringLiteral("MdResource_%1").arg(n), name);
        }
    } catch (const std::exception &) {
        ui::ShowMessage(QStringLiteral("Erreur OuvertureMajFichModele"));
    }
}

void TPrincipal::EcritureResourceStr(const QString &ResName, const QString &FichName)
{
    WriteFile(DossChemAppliLoc + StrMilieuDossBaseMod + FichName + QStringLiteral(".rvf"),
              resources::Bytes(ResName));
}

void TPrincipal::OuvertureCrPictoExemple(int Starting, int Ending)
{
    try {
        for (int n = Starting; n <= Ending; ++n) {
            const QString name = QString::fromLatin1(kPictures[n - 1]);
            if (!platform::FileExists(DossChemAppliLoc + NomDossImgs + name))
                EcritureResourceStrPicto(QStringLiteral("PictoResource_%1").arg(n), name);
        }
    } catch (const std::exception &) {
        ui::ShowMessage(QStringLiteral("Erreur OuvertureCrPictoMdl"));
    }
}

void TPrincipal::EcritureResourceStrPicto(const QString &ResName, const QString &FichName)
{
    WriteFile(DossChemAppliLoc + NomDossImgs + FichName, resources::Bytes(ResName));
}
