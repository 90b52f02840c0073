// The name tabs of the request form: a typed name resolved against the
// customer or supplier file, or picked in the party search.

#include "app/core/values/field_text.h"
#include "app/core/values/number_text.h"
#include "app/principal/principal.h"
#include "db/query/query.h"
#include "requests/request_form/frm_a_rech_tiers.h"
#include "requests/request_form/party_pattern.h"
#include "requests/request_form/frm_dmde.h"

using namespace Qt::Literals::StringLiterals;

// Turns the name typed on either name tab into a party number, kept in LblIdClt for the search.
// The text is first counted in the party table: one match is copied to field and label by
// ReportDonneeClient and searched, several open the party window on that text, none changes
// nothing. Both tabs share the label and the window, "Bis" naming the second tab.
// RetourControleBis at "Y" holds back the helpers' own search on that tab while BtnRechNomBisClick
// runs.
bool TFrmDmde::OuvrirRechTiers(const QString &Texte, const QString &Retour)
{
    auto f = ui::Form::Create<TFrmARechTiers>(Principal);
    f->IdTypeTiersTrait = IntgIdTbTiers;
    f->IdTypeRc = IdClicTsEnrRbtn;
    f->IdTypeDoc = Pres.IdTbDocs;
    f->RetourIntgBis = Retour;
    f->EdtRechTrs->SetText(Texte);
    f->ShowModal();
    if (!f->Choisi)
        return false;
    LblIdClt->SetCaption(f->ChoixId);
    (Retour == u"Bis"_s ? EdtNomRechBis : EdtNomrech)->SetText(f->ChoixNom);
    if (Retour != u"Bis"_s || RetourControleBis != u"Y"_s)
        Recherche(u"M"_s);
    return true;
}

void TFrmDmde::NomSearch(ui::Edit &Edit, bool Bis)
{
    if (!Edit.Text().trimmed().isEmpty()) {
        if (Bis)
            ProcedureClientBis(u"enter"_s);
        else
            ProcedureClient(u"enter"_s);
    }
    // Tested again because ReportDonneeClient writes an empty name when its query finds no row;
    // the window then opens without a starting text.
    if (Edit.Text().trimmed().isEmpty())
        OuvrirRechTiers(QString(), Bis ? u"Bis"_s : QString());
    focusNextChild();
}

// True means exactly one match. Several give false even when the user picks a party, since the
// window's opener has then run the search itself.
bool TFrmDmde::ProcedureClient(const QString &)
{
    const QString nom = EdtNomrech->Text().trimmed();
    const int n = Principal.NbOccurStrgTableChamp(Pres.IdTbTiers, u"TbDCF_NmIdCltFr"_s, u"TbDCF_Nom"_s, nom);
    if (n == 1) {
        ReportDonneeClient(nom, 1, u"LIKE"_s, u"%"_s);
        ui::RunHandler([this] { Recherche(u"M"_s); });
        return true;
    }
    if (n > 1)
        OuvrirRechTiers(nom, QString());
    return false;
}

bool TFrmDmde::ProcedureClientBis(const QString &)
{
    const QString nom = EdtNomRechBis->Text().trimmed();
    // "*" stands for the whole list and counts as one match without asking the table.
    const int n = nom == u"*"_s ? 1
                                : Principal.NbOccurStrgTableChamp(Pres.IdTbTiers, u"TbDCF_NmIdCltFr"_s,
                                                                  u"TbDCF_Nom"_s, nom);
    if (n == 1) {
        if (nom == u"*"_s) {
            EdtNomRechBis->SetText(u"*"_s);
            LblIdClt->SetCaption(u"*"_s);
        } else {
            ReportDonneeClient(nom, 2, u"LIKE"_s, u"%"_s);
        }
        if (RetourControleBis != u"Y"_s)
            Recherche(u"M"_s);
        return true;
    }
    if (n > 1)
        OuvrirRechTiers(nom, u"Bis"_s);
    return false;
}

// oussa picks the field: 1 for EdtNomrech, 2 for EdtNomRechBis. Digits such as "120" are looked up
// by number, other text by name; of several rows the first is taken.
void TFrmDmde::ReportDonneeClient(const QString &Qua, int oussa, const QString &OperA, const QString &)
{
    if (oussa != 1 && oussa != 2) {
        ui::ShowMessage(u"Erreur de destination"_s);
        return;
    }
    // Only a prefix search is ever asked for; the typed text is matched as
    // typed, its own "%" and "_" included.
    const QString sql = u"SELECT TbDCF_NmIdCltFr, TbDCF_Nom FROM "_s + Pres.IdTbTiers +
                        (QueDesChiffres(Qua) ? u" WHERE UPPER(TbDCF_NmIdCltFr) "_s : u" WHERE UPPER(TbDCF_Nom) "_s) +
                        OperA + u" "_s + MotifDebutTiers(Qua, false);
    TKLDQuery &q = *Principal.qQuery;
    q.Close();
    q.SetSQLText(sql.toStdString());
    q.Open();
    // Both stay empty if no row matches, so field and label are cleared rather than left showing
    // an earlier party.
    QString id, nom;
    q.First();
    if (!q.Eof()) {
        id = TexteChamp(q.Fields(0));
        nom = TexteChamp(q.Fields(1));
    }
    q.Close();
    (oussa == 1 ? EdtNomrech : EdtNomRechBis)->SetText(nom);
    LblIdClt->SetCaption(id);
}

void TFrmDmde::BtnRechNomClick()
{
    IdOrgAction = u"B"_s;
    // The window lists everything of its kind, whatever was typed; given up,
    // the tab is searched as it stands.
    if (!OuvrirRechTiers(QString(), QString()))
        Recherche(u"M"_s);
}

void TFrmDmde::BtnRechNomBisClick()
{
    RetourControleBis = u"Y"_s;
    // Clears the flag on each way out, early return and exception included; left at "Y" it would
    // hold back later searches from this tab.
    struct Vider {
        QString &v;
        ~Vider() { v.clear(); }
    } vider{RetourControleBis};
    if (EdtJourDuBis->Text().isEmpty()) {
        Remarque(u"Merci de mentionner une date. [Date Du: ..]. \r"_s);
        return;
    }
    IdOrgAction = u"B"_s;
    try {
        const QString nom = EdtNomRechBis->Text().trimmed();
        if (nom.isEmpty()) {
            NomSearch(*EdtNomRechBis, true);
            return;
        }
        if (nom == u"*"_s)
            ProcedureClientBis(u"enter"_s);
        else
            OuvrirRechTiers(nom, u"Bis"_s);
        RetourControleBis.clear();
        Recherche(u"M"_s);
    } catch (const SilentAbort &) {
        // An abort goes on unchanged, so the general message below is kept for other errors.
        throw;
    } catch (const std::exception &) {
        Principal.TskMessageBox(0, QString(), QString(), u"Merci de vérifier les conditions de recherche. \r"_s,
                                u"Erreur..."_s, 0);
    }
}
