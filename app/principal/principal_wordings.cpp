// The customer and invoice wordings of the open company: the two lists of the
// navigation bar, the registry values that keep them and the main window's
// captions that follow them.

#include <QCoreApplication>

#include "app/principal/principal.h"
#include "app/principal/registry_store.h"
#include "app/principal/wordings.h"
#include "platform/ui/buttons.h"
#include "platform/ui/choice_controls.h"
#include "platform/ui/containers.h"
#include "platform/ui/menus.h"
#include "platform/ui/nav_bar.h"
#include "platform/ui/text_controls.h"

namespace {

// The caption of a control of the main window, whatever kind it is; a name
// the window does not have is passed over.
void SetControlCaption(const ui::Form &form, const QString &name, const QString &text)
{
    // A name that is not found gives a null pointer; each cast of it is null as well, so the chain
    // ends without doing anything. A new kind of control needs its own branch here, or its caption
    // is silently left alone.
    ui::Control *c = form.FindComponent(name);
    if (auto *b = dynamic_cast<ui::Button *>(c))
        b->SetCaption(text);
    else if (auto *s = dynamic_cast<ui::SpeedButton *>(c))
        s->SetCaption(text);
    else if (auto *m = dynamic_cast<ui::MenuItem *>(c))
        m->SetCaption(text);
    else if (auto *sm = dynamic_cast<ui::PopupMenu *>(c))
        sm->setTitle(text);
    else if (auto *ng = dynamic_cast<ui::NavBarGroup *>(c))
        ng->SetCaption(text);
    else if (auto *ni = dynamic_cast<ui::NavBarItem *>(c))
        ni->SetCaption(text);
    else if (auto *l = dynamic_cast<ui::Label *>(c))
        l->SetCaption(text);
    else if (auto *g = dynamic_cast<ui::GroupBox *>(c))
        g->SetCaption(text);
    else if (auto *t = dynamic_cast<ui::TabSheet *>(c))
        t->SetCaption(text);
}

void SetCaptions(const ui::Form &form, const Libelles &captions)
{
    for (const auto &[name, text] : captions)
        SetControlCaption(form, name, text);
}

// Builds the update of the single company row, whose id is '1'. Column TbDoss_IdNomTiers with code
// 3 gives SET TbDoss_IdNomTiers = '3'. The column goes into the SQL unquoted, so it must be a
// fixed name from the code, as it is for both callers.
QString UpdateTbDoss(const char *column, int code)
{
    return QStringLiteral("UPDATE TbDoss SET %1 = '%2' WHERE TbDoss_IdDoss = '1'")
        .arg(QLatin1String(column))
        .arg(code);
}

} // namespace

// Each entry carries its own position in the list as its attached number. The change handlers read
// that number back as the wording code, so reordering the wordings would change the meaning of
// codes already stored.
void TPrincipal::RemplirCbxNommage(ui::ComboBox &CbxNommageTiers, ui::ComboBox &CbxNommageDocs)
{
    CbxNommageTiers.Clear();
    for (int i = 0; i < NommageTiersListe().size(); ++i)
        CbxNommageTiers.AddItem(NommageTiersListe().at(i), i);
    CbxNommageDocs.Clear();
    for (int i = 0; i < NommageDocsListe().size(); ++i)
        CbxNommageDocs.AddItem(NommageDocsListe().at(i), i);
}

QString TPrincipal::SqlMajIdNomTiers(int Code) { return UpdateTbDoss("TbDoss_IdNomTiers", Code); }

QString TPrincipal::SqlMajIdAffDocs(int Code) { return UpdateTbDoss("TbDoss_IdAffDocs", Code); }

void TPrincipal::EnregNommageTiers(int Code)
{
    EcritRegistreDoss(QStringLiteral("Doss_IdNomTiers"), QString::number(Code));
    // The code must be set before the captions are refreshed, because MajEcrPpalIdNommageTiers
    // reads it from the member and not from an argument.
    IdNommageTiers = Code;
    MajEcrPpalIdNommageTiers(this);
}

void TPrincipal::EnregNommageAffNomsDocs(int Code)
{
    EcritRegistreDoss(QStringLiteral("Doss_IdAffDocs"), QString::number(Code));
    IdNommageAffNomDoc = Code;
    MajEcrPpalIdNommageAffNomsDocs(this);
}

// Writes only the registry side of the title choice. CbxNommageDocsChange stores the same two
// values, "L" and the index, in TbDoss, and the two places have to stay in step.
void TPrincipal::EnregIntituleFactureListe(int Index)
{
    EcritRegistreDoss(QStringLiteral("Doss_ChoixLstPersNomDoc1"), QStringLiteral("L"));
    EcritRegistreDoss(QStringLiteral("Doss_IdDossNmDoc1"), QString::number(Index));
}

void TPrincipal::MajEcrPpalIdNommageTiers(QObject *)
{
    try {
        // The caption is blanked first, so a code without wordings leaves this button empty and
        // does not show the text of the previous choice; the other captions keep theirs.
        SetControlCaption(*this, QStringLiteral("BtnLanctClientsBarreOuv"), QString());
        if (const std::optional<Libelles> captions = LibellesNommageTiers(IdNommageTiers))
            SetCaptions(*this, *captions);
    } catch (const std::exception &) {
        // Falls back on the wordings of code 0. The optional is dereferenced without a test, so
        // code 0 must always have an entry.
        SetCaptions(*this, *LibellesNommageTiers(0));
    }
    // Handles pending events at once, repaints among them. Other handlers can therefore run before
    // this call returns, and callers should not count on unchanged window state afterwards.
    QCoreApplication::processEvents();
}

void TPrincipal::MajEcrPpalIdNommageAffNomsDocs(QObject *)
{
    try {
        SetControlCaption(*this, QStringLiteral("Pres2BtnPpalFacture"), QString());
        if (const std::optional<Libelles> captions = LibellesNommageDocs(IdNommageAffNomDoc))
            SetCaptions(*this, *captions);
    } catch (const std::exception &) {
        // Here the fallback is a separate set of wordings, not the entry of code 0 as for the
        // customers.
        SetCaptions(*this, LibellesNommageDocsSecours());
    }
    QCoreApplication::processEvents();
}

void TPrincipal::MajEcrChangementIdNommageTiers(int NouvelIdNomTiers)
{
    try {
        // The database comes first: if the update throws, the registry and the captions are not
        // touched, and only the code in memory goes back to 0.
        ExeSqlX(QStringLiteral("TbDoss"), SqlMajIdNomTiers(NouvelIdNomTiers));
        EnregNommageTiers(NouvelIdNomTiers);
    } catch (const std::exception &) {
        IdNommageTiers = 0;
    }
}

void TPrincipal::MajEcrChangementIdNommageAffNomsDocs(int NouvelIdNommageAffNoms)
{
    try {
        ExeSqlX(QStringLiteral("TbDoss"), SqlMajIdAffDocs(NouvelIdNommageAffNoms));
        EnregNommageAffNomsDocs(NouvelIdNommageAffNoms);
    } catch (const std::exception &) {
        // The exception stops here, so the caller is not told of the failure and carries on. This
        // branch redraws nothing.
        IdNommageAffNomDoc = 0;
    }
}

namespace {

// Gives null both for a missing name and for a control that is not a combo box, so callers must
// test the result.
const ui::ComboBox *Liste(const ui::Form &form, const QString &name)
{
    return dynamic_cast<const ui::ComboBox *>(form.FindComponent(name));
}

} // namespace

void TPrincipal::CbxNommageTiersChange(QObject *)
{
    const ui::ComboBox *list = Liste(*this, QStringLiteral("CbxNommageTiers"));
    // An index of -1 means that nothing is selected, and no attached number could be read. The
    // value passed on is that number, put there by RemplirCbxNommage.
    if (list && list->ItemIndex() >= 0)
        MajEcrChangementIdNommageTiers(list->Object(list->ItemIndex()));
}

void TPrincipal::CbxNommageDocsChange(QObject *)
{
    const ui::ComboBox *list = Liste(*this, QStringLiteral("CbxNommageDocs"));
    if (!list || list->ItemIndex() < 0)
        return;
    // The index is copied before the change is applied, because that call processes pending events
    // and the selection could move meanwhile. The title below must match the entry that was
    // chosen.
    const int index = list->ItemIndex();
    MajEcrChangementIdNommageAffNomsDocs(list->Object(index));
    // The invoice title follows: the built-in one of the same index.
    const QString id = QStringLiteral("1");
    // The title is stored as two values, the kind of choice "L" and the index, in the same row '1'
    // that UpdateTbDoss writes. The registry copy follows only after both updates; an exception
    // from either one leaves this handler before it.
    MajValeurX(QStringLiteral("Bdd"), QStringLiteral("TbDoss"), QStringLiteral("TbDoss_ChoixLstPersNomDoc1"),
               QStringLiteral("L"), QStringLiteral("TbDoss_IdDoss"), id);
    MajValeurX(QStringLiteral("Bdd"), QStringLiteral("TbDoss"), QStringLiteral("TbDoss_IdDossNmDoc1"),
               QString::number(index), QStringLiteral("TbDoss_IdDoss"), id);
    EnregIntituleFactureListe(index);
}
