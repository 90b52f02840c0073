// The donation receipt form at work: the receipt number, the day and date
// checks, the amount in words, the missing-data question, printing and reset.

#include <limits>

#include "app/principal/principal.h"
#include "app/principal/registry_store.h"
#include "printing/amount_words.h"
#include "printing/frm_rtd.h"
#include "printing/print_engine/main_form.h"
#include "printing/receipt_number.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// A day edit is white in normal use and magenta while ControleDatesCbx holds its date invalid.
// Entering the edit again turns it back to white.
const QColor kBlanc(0xFF, 0xFF, 0xFF);
const QColor kMagenta(0xFF, 0x00, 0xFF);

const QString kRemarque = u"Remarque..."_s;

} // namespace

// ---- Receipt number

void TFrmRTD::OuvertureRensEditNumDon()
{
    // With no stored counter the series starts at 1. A stored value that is not an integer, such
    // as the empty text RecupRegistreNumDonFermeture writes for an unreadable number, leaves the
    // field blank instead of restarting at 1.
    int compteur = 1;
    if (ExisteRegistreDoss(u"NumRegDon"_s)) {
        bool ok = false;
        compteur = LectRegistreDoss(u"NumRegDon"_s).trimmed().toInt(&ok);
        if (!ok) {
            EdtNumRecuDon->SetText(QString());
            return;
        }
    }
    EdtNumRecuDon->SetText(NumeroRecuDon(SauvAnneeEnCours, compteur));
    // Remembers the number the form proposed itself, so that the reset can tell it from one the
    // user has edited.
    PourMemoNumDocInct = EdtNumRecuDon->Text();
}

// Moves the field to the next number. The counter is read back from the field, so a number typed
// by the user carries the series on from there: counter 41 gives 42, with SauvAnneeEnCours as the
// year.
void TFrmRTD::IncrementNumDonEdition()
{
    const auto compteur = CompteurRecuDon(EdtNumRecuDon->Text());
    // At the largest int, adding 1 would overflow, so the field is emptied just as for a number
    // without a readable counter.
    if (!compteur || *compteur == std::numeric_limits<int>::max()) {
        EdtNumRecuDon->SetText(QString());
        return;
    }
    EdtNumRecuDon->SetText(NumeroRecuDon(SauvAnneeEnCours, *compteur + 1));
    PourMemoNumDocInct = EdtNumRecuDon->Text();
}

// Only the counter is stored, without the year. After a printing the field already shows the next
// number, so OuvertureRensEditNumDon proposes the stored counter as it is, without adding 1.
void TFrmRTD::RecupRegistreNumDonFermeture()
{
    const auto compteur = CompteurRecuDon(EdtNumRecuDon->Text());
    EcritRegistreDoss(u"NumRegDon"_s, compteur ? QString::number(*compteur) : QString());
}

// ---- Dates

TFrmRTD::GroupeDate TFrmRTD::Groupe(int Ordre) const
{
    // The order is also the index of the message in AAAAAMMDDToDate: 1 is the document date, 2 to
    // 4 the three lines of case 1, 5 the payment date. Changing one side means changing the other.
    switch (Ordre) {
    case 1: return {EdtJour, CbxMois, CbxAn};
    case 2: return {EdtJourCaseA, CbxMoisCaseA, CbxAnCaseA};
    case 3: return {EdtJourCaseB, CbxMoisCaseB, CbxAnCaseB};
    case 4: return {EdtJourCaseC, CbxMoisCaseC, CbxAnCaseC};
    default: return {EdtJourDon, CbxMoisDon, CbxAnDon};
    }
}

void TFrmRTD::BrancherJour(ui::Edit *Jour)
{
    Jour->OnEnter = [Jour] { Jour->SetColor(kBlanc); };
    Jour->OnKeyPress = [this, Jour](QChar &Key) { Ppal.VerNumAll(Jour, Key, false, false); };
    Jour->OnExit = [this, Jour] {
        // A day out of range is told and left as typed.
        Ppal.CtrlEtFormatDecTxRecup(Jour, false);
        // Leaving one day edit checks all five groups again, so an invalid date elsewhere can take
        // the focus.
        ControleDatesCbx();
    };
}

// Day "5", month index 2 and year "2024" give "20240305". With no month chosen the index is -1,
// the month becomes "00", and AAAAAMMDDToDate refuses the date.
QString TFrmRTD::TexteDate(const GroupeDate &G) const
{
    return G.An->Text() + TPrincipal::AddLeadingZerosDt(QString::number(G.Mois->ItemIndex() + 1), 2) +
           TPrincipal::AddLeadingZerosDt(G.Jour->Text().trimmed(), 2);
}

// Accepts exactly eight digits that form a real calendar date: "20240229" passes, "20240230" does
// not. A refusal returns nullopt, and shows a message only when RetourMsg is 1 to 5; any other
// value makes the check silent.
std::optional<QDate> TFrmRTD::AAAAAMMDDToDate(const QString &Value, int RetourMsg)
{
    const QString t = Value.trimmed();
    bool chiffres = t.size() == 8;
    for (QChar c : t)
        chiffres = chiffres && c >= u'0' && c <= u'9';
    if (chiffres) {
        const QDate date(t.left(4).toInt(), t.mid(4, 2).toInt(), t.mid(6, 2).toInt());
        if (date.isValid())
            return date;
    }
    // The empty first entry keeps the index equal to the order numbers of Groupe, which start at
    // 1.
    static const QString groupes[] = {QString(),
                                      u"[Date document - 2ème page]"_s,
                                      u"[Date première ligne - case 1]"_s,
                                      u"[Date seconde ligne - case 1]"_s,
                                      u"[Date troisième ligne - case 1]"_s,
                                      u"[Date versement du don]"_s};
    if (RetourMsg >= 1 && RetourMsg <= 5)
        Ppal.TskMessageBox(0, {}, {}, groupes[RetourMsg] + u"\rMerci de renseigner une date valide."_s, kRemarque,
                           64);
    return std::nullopt;
}

void TFrmRTD::ControleDatesCbx()
{
    for (int ordre = 1; ordre <= 5; ++ordre) {
        const GroupeDate g = Groupe(ordre);
        // An empty day means that the date is not given, whatever its month and year combos show,
        // so it is no error here.
        if (g.Jour->Text().trimmed().isEmpty())
            continue;
        if (AAAAAMMDDToDate(TexteDate(g), ordre))
            continue;
        // The focus is moved before the colour is set, because entering the edit runs OnEnter,
        // which would paint it white again.
        g.Jour->setFocus();
        g.Jour->selectAll();
        g.Jour->SetColor(kMagenta);
        // Stops at the first invalid date, so one pass shows one message and moves the focus once.
        return;
    }
}

// The day decides whether the date prints at all, since the combos may hold a month and a year
// without it. The day stays as typed and only the month is padded, so day "5" with month index 2
// gives "5" and "03".
TFrmRTD::Champs TFrmRTD::ChampsDate(const GroupeDate &G) const
{
    const QString jour = G.Jour->Text().trimmed();
    if (jour.isEmpty())
        return {};
    return {jour, TPrincipal::AddLeadingZerosDt(QString::number(G.Mois->ItemIndex() + 1), 2), G.An->Text()};
}

// ---- Amount

void TFrmRTD::EdtSommeDonChiffreKeyPress(QChar &Key)
{
    Ppal.VerNumAll(EdtSommeDonChiffre, Key, true, true);
    // A key already refused by VerNumAll arrives here as null. Keys that are not digits, such as
    // the comma, add no decimal and need no further check.
    if (Key.isNull() || !Key.isDigit())
        return;
    // Two decimals at most: cents are all an amount of euros has.
    QString apres = EdtSommeDonChiffre->Text();
    // Builds the text as it would be after the key, with the selection replaced. In "12,50" a 3
    // typed at the end gives "12,503", three decimals, and is dropped; typed over a selected "50"
    // it gives "12,3" and is kept.
    const int debut = EdtSommeDonChiffre->SelStart();
    apres.replace(debut, EdtSommeDonChiffre->SelLength(), Key);
    const qsizetype virgule = apres.indexOf(u',');
    if (virgule >= 0 && apres.size() - virgule - 1 > 2)
        Key = QChar();
}

void TFrmRTD::EdtSommeDonChiffreChange()
{
    // An empty amount, or one that yields no words, leaves the words field as it is. Every other
    // change of the figures overwrites it, including words corrected by hand.
    if (EdtSommeDonChiffre->Text().trimmed().isEmpty())
        return;
    const QString mots = MontantEnToutesLettres(EdtSommeDonChiffre->Text());
    if (!mots.isEmpty())
        EdtSommeDonLettre->SetText(mots);
}

// ---- Printing

QString TFrmRTD::InformationsManquantes() const
{
    QString lignes;
    const auto si = [&lignes](bool condition, const QString &ligne) {
        if (condition)
            lignes += ligne + u"\r\n"_s;
    };
    // The two arrays run in parallel: cases[i] names the choice held by listes[i].
    const ui::ComboBox *listes[] = {CbxPA1, CbxPB1, CbxPB2, CbxPB3, CbxPB4};
    const QString cases[] = {u"'case concernée' [1ere page]"_s, u"'Le bénéficiaire certifie ...' [2eme page]"_s,
                             u"'Forme du don' [2eme page]"_s, u"'Nature du don' [2eme page]"_s,
                             u"'Mode de versement' [2eme page]"_s};
    si(EdtNumRecuDon->Text().trimmed().isEmpty(), u"N° Ordre de reçu ..."_s);
    si(LblNomDonateur->Caption() == kSansDonateur, u"Nom Donateur ..."_s);
    si(EdtObjetDonA->Text().trimmed().isEmpty(), u"Objet du reçu ..."_s);
    si(EdtJour->Text().isEmpty(), u"Date du reçu ..."_s);
    si(EdtSommeDonChiffre->Text().isEmpty(), u"Montant don [en chiffres] ..."_s);
    si(EdtSommeDonLettre->Text().isEmpty(), u"Montant don [en lettres] ..."_s);
    si(EdtJourDon->Text().isEmpty(), u"Date du don [bas 2eme page] ..."_s);
    for (int i = 0; i < 5; ++i)
        si(listes[i]->ItemIndex() < 0, u"Case à cocher "_s + cases[i] + u" ..."_s);
    // Index -1 is a choice not made and is listed above as missing; index 0 is a choice made but
    // undetermined. Either one adds a line, so either one brings up the question before printing.
    for (int i = 0; i < 5; ++i)
        si(listes[i]->ItemIndex() == 0, u"Pour infos - Case à cocher "_s + cases[i] + u" - Non déterminée ..."_s);
    return lignes;
}

void TFrmRTD::NxToolButton2Click()
{
    const QString lignes = InformationsManquantes();
    if (!lignes.isEmpty() &&
        Ppal.TskMessageDlgBs(0, {}, {},
                             u"Les informations mentionnées ci dessous sont manquantes ...\r\r"_s + lignes +
                                 u"\rVoulez-vous quand même imprimer le reçu ?"_s,
                             ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0) == ui::mrNo)
        return;
    // The print engine reads the number from the field, so the increment must come after it; the
    // other way round the receipt would carry the next number.
    LancementEditionDon();
    IncrementNumDonEdition();
}

void TFrmRTD::LancementEditionDon()
{
    auto moteur = ui::Form::Create<TMainForm>(Ppal);
    TMainForm &m = *moteur;
    m.RTD_NUM_RECU = EdtNumRecuDon->Text();
    // The placeholder caption stands for "no donor" and must not be printed as a name.
    m.RTD_NOM_DONAT = LblNomDonateur->Caption() == kSansDonateur ? QString() : LblNomDonateur->Caption();
    m.RTD_ADRESSEA_DONAT = LblAdrADonateur->Caption();
    m.RTD_ADRESSEB_DONAT = LblAdrBDonateur->Caption();
    m.RTD_CP_DONAT = LblCPDonateur->Caption();
    m.RTD_VILLE_DONAT = LblVilleDonateur->Caption();
    m.RTD_OBJET_LNA = EdtObjetDonA->Text().trimmed();
    m.RTD_OBJET_LNB = EdtObjetDonB->Text().trimmed();
    m.RTD_TXT_CASE19 = EdtAutreOrganisme->Text().trimmed();
    // Groups 2 to 4 are the three date lines of case 1. A group without a day hands over three
    // empty texts.
    const Champs a = ChampsDate(Groupe(2)), b = ChampsDate(Groupe(3)), c = ChampsDate(Groupe(4));
    m.RTD_DATE_CS1A_DY = a.Jour, m.RTD_DATE_CS1A_MT = a.Mois, m.RTD_DATE_CS1A_YR = a.An;
    m.RTD_DATE_CS2B_DY = b.Jour, m.RTD_DATE_CS2B_MT = b.Mois, m.RTD_DATE_CS2B_YR = b.An;
    m.RTD_DATE_CS3C_DY = c.Jour, m.RTD_DATE_CS3C_MT = c.Mois, m.RTD_DATE_CS3C_YR = c.An;
    m.RTD_CBX_PA1 = CbxPA1->ItemIndex();
    m.RTD_NOM_BENEF = INF_NOM_BENEF;
    m.RTD_ADRESSEA_BENEF = INF_ADRESSEA_BENEF;
    m.RTD_ADRESSEB_BENEF = INF_ADRESSEB_BENEF;
    m.RTD_CP_BENEF = INF_CP_BENEF;
    m.RTD_VILLE_BENEF = INF_VILLE_BENEF;
    m.RTD_SOMMECH_DONAT = EdtSommeDonChiffre->Text().trimmed();
    m.RTD_SOMMELT_DONAT = EdtSommeDonLettre->Text().trimmed();
    const Champs v = ChampsDate(Groupe(5)), d = ChampsDate(Groupe(1));
    m.RTD_DATE_VERST_DY = v.Jour, m.RTD_DATE_VERST_MT = v.Mois, m.RTD_DATE_VERST_YR = v.An;
    m.RTD_CBX_PB1 = CbxPB1->ItemIndex();
    m.RTD_CBX_PB2 = CbxPB2->ItemIndex();
    m.RTD_CBX_PB3 = CbxPB3->ItemIndex();
    m.RTD_CBX_PB4 = CbxPB4->ItemIndex();
    m.RTD_DATE_DOC_DY = d.Jour, m.RTD_DATE_DOC_MT = d.Mois, m.RTD_DATE_DOC_YR = d.An;
    // The drawn pages are shown only when RunHandler reports that the drawing succeeded.
    if (ui::RunHandler([&] { m.ImpressionRTD(); }))
        m.MontrerPagesDessinees();
}

// ---- Reset

void TFrmRTD::NxToolButton3Click() { QuestionRemiseAZeroCtrls(); }

void TFrmRTD::QuestionRemiseAZeroCtrls()
{
    if (Ppal.TskMessageDlgBs(0, {}, {}, u"Voulez-vous remettre à zéro tous les éléments du formulaire ?"_s,
                             ui::MsgDlgType::Confirmation, ui::mbYes | ui::mbNo, 0) != ui::mrYes)
        return;
    // The number proposed by the form survives the reset; one the user has changed is cleared.
    if (EdtNumRecuDon->Text() != PourMemoNumDocInct)
        EdtNumRecuDon->SetText(QString());
    // Index -1 makes the choices count as missing again, where 0 would mean undetermined.
    for (ui::ComboBox *c : {CbxPA1, CbxPB1, CbxPB2, CbxPB3, CbxPB4})
        c->SetItemIndex(-1);
    LblNomDonateur->SetCaption(kSansDonateur);
    for (ui::Label *l : {LblAdrADonateur, LblAdrBDonateur, LblCPDonateur, LblVilleDonateur})
        l->SetCaption(QString());
    // The month and year combos keep their values: with the days empty, ChampsDate prints nothing
    // of those dates.
    for (ui::Edit *e : {EdtObjetDonA, EdtObjetDonB, EdtAutreOrganisme, EdtJour, EdtJourCaseA, EdtJourCaseB,
                        EdtJourCaseC, EdtJourDon, EdtSommeDonChiffre, EdtSommeDonLettre})
        e->SetText(QString());
}
