/*
 * Shows the current screen style and the two home-screen presentations, and hands each change to
 * the main window. FormShow fills the controls from three program-wide codes while FRemplissage is
 * set, which makes the click handlers ignore selections made by the code itself. After that, a
 * click passes its code straight to Principal, which must exist by then. The Valider button only
 * closes the dialog, as there is nothing left to apply.
 */
#include "app/forms/frm_skins.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/principal/principal.h"
#include "app/principal/registry_store.h"

namespace {

// A program-wide code, the default written when it is absent.
QString CurrentCode(const QString &name, const QString &fallback)
{
    // Presence is tested apart from the content, so a stored value is returned as it stands, even
    // when it is empty or matches no known code. The fallback serves only for an absent name.
    if (ExisteRegistreGlob(name))
        return LectRegistreGlob(name);
    EcritRegistreGlob(name, fallback);
    return fallback;
}

// Runs apply with button disabled, enabled again however apply ends.
template <typename F>
void WhileDisabled(ui::Button *button, F apply)
{
    button->setEnabled(false);
    // The destructor enables the button again when apply returns or throws, so the button must
    // still exist at that moment.
    struct Enable {
        ui::Button *b;
        ~Enable() { b->setEnabled(true); }
    } enable{button};
    apply();
}

} // namespace

TFrmSkins::TFrmSkins()
{
    SetCaption(QStringLiteral("Thème Écran"));
    resize(520, 420);
    auto *layout = new QVBoxLayout(this);
    SkinList = new ui::ListBox(this, QStringLiteral("SkinList"));
    layout->addWidget(SkinList, 1);

    auto *groups = new QHBoxLayout;
    GbxHaut = new ui::GroupBox(this, QStringLiteral("GbxHaut"), QStringLiteral("Écran accueil - Haut"));
    auto *top = new QVBoxLayout(GbxHaut);
    RbtnHautA = new ui::RadioButton(GbxHaut, QStringLiteral("RbtnHautA"),
                                    QStringLiteral("Petits Boutons de commandes"));
    RbtnHautB = new ui::RadioButton(GbxHaut, QStringLiteral("RbtnHautB"),
                                    QStringLiteral("Gros Boutons de commandes"));
    RbtnHautC = new ui::RadioButton(GbxHaut, QStringLiteral("RbtnHautC"), QStringLiteral("Tuiles"));
    for (ui::RadioButton *b : {RbtnHautA, RbtnHautB, RbtnHautC})
        top->addWidget(b);
    GbxBas = new ui::GroupBox(this, QStringLiteral("GbxBas"), QStringLiteral("Écran accueil - Bas"));
    auto *bottom = new QVBoxLayout(GbxBas);
    RbtnBasA = new ui::RadioButton(GbxBas, QStringLiteral("RbtnBasA"),
                                   QStringLiteral("Derniers documents"));
    RbtnBasB = new ui::RadioButton(GbxBas, QStringLiteral("RbtnBasB"),
                                   QStringLiteral("Liens et raccourcis "));
    RbtnBasC = new ui::RadioButton(GbxBas, QStringLiteral("RbtnBasC"),
                                   QStringLiteral("Pas de présentation"));
    for (ui::RadioButton *b : {RbtnBasA, RbtnBasB, RbtnBasC})
        bottom->addWidget(b);
    groups->addWidget(GbxHaut);
    groups->addWidget(GbxBas);
    layout->addLayout(groups);

    BtnValider = new ui::Button(this, QStringLiteral("BtnValider"), QStringLiteral("Valider"));
    layout->addWidget(BtnValider, 0, Qt::AlignRight);

    SkinList->OnClick = [this] { SkinListClick(); };
    RbtnHautA->OnClick = [this] { RbtnHautClick(QStringLiteral("A")); };
    RbtnHautB->OnClick = [this] { RbtnHautClick(QStringLiteral("B")); };
    RbtnHautC->OnClick = [this] { RbtnHautClick(QStringLiteral("C")); };
    RbtnBasA->OnClick = [this] { RbtnBasClick(QStringLiteral("A")); };
    RbtnBasB->OnClick = [this] { RbtnBasClick(QStringLiteral("B")); };
    RbtnBasC->OnClick = [this] { RbtnBasClick(QStringLiteral("C")); };
    BtnValider->OnClick = [this] { BtnValiderClick(); };
}

void TFrmSkins::FormShow()
{
    // Set before the first control is touched and cleared by the destructor of Done however the
    // method is left. Without it, selecting the current entry could pass for a user's click and
    // apply the choice again.
    FRemplissage = true;
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{FRemplissage};

    // A standard exception raised while the styles are listed or the stored one is looked up
    // disables the list alone; the radio buttons below are still filled in. Enabling the list
    // first undoes the effect of a failure at an earlier showing.
    try {
        SkinList->setEnabled(true);
        SkinList->Clear();
        const std::vector<ScreenStyle> &styles = ScreenStyles();
        // Each row carries its index in ScreenStyles as its attached number, which SkinListClick
        // reads back.
        for (size_t i = 0; i < styles.size(); ++i)
            SkinList->AddItem(styles[i].ListText, static_cast<int>(i));
        const QString skin = CurrentCode(QStringLiteral("Doss_PresentationActiveSkin"),
                                         QStringLiteral("A"));
        // When no style has the stored code, no row is selected here.
        for (size_t i = 0; i < styles.size(); ++i)
            if (styles[i].Code == skin)
                SkinList->SetItemIndex(static_cast<int>(i));
    } catch (const std::exception &) {
        SkinList->setEnabled(false);
    }

    // An absent code gives A for the bottom, the last documents, but C for the top, the tiles. A
    // stored code other than A, B or C checks no button.
    const QString bottom = CurrentCode(QStringLiteral("Doss_PresentationActiveBas"), QStringLiteral("A"));
    if (bottom == u"A")
        RbtnBasA->SetChecked(true);
    else if (bottom == u"B")
        RbtnBasB->SetChecked(true);
    else if (bottom == u"C")
        RbtnBasC->SetChecked(true);
    const QString top = CurrentCode(QStringLiteral("Doss_PresentationActive"), QStringLiteral("C"));
    if (top == u"A")
        RbtnHautA->SetChecked(true);
    else if (top == u"B")
        RbtnHautB->SetChecked(true);
    else if (top == u"C")
        RbtnHautC->SetChecked(true);
}

void TFrmSkins::SkinListClick()
{
    const int index = SkinList->ItemIndex();
    const std::vector<ScreenStyle> &styles = ScreenStyles();
    if (FRemplissage || index < 0)
        return;
    // The attached number, not the row position, designates the style. It is checked against the
    // current list before being used as an index, so a number out of range applies nothing.
    const int code = SkinList->Object(index);
    if (code < 0 || code >= static_cast<int>(styles.size()))
        return;
    WhileDisabled(BtnValider, [&] { Principal->AppliquerPresentationSkin(styles[code].Code); });
}

void TFrmSkins::RbtnHautClick(const QString &Code)
{
    if (FRemplissage)
        return;
    WhileDisabled(BtnValider, [&] { Principal->AppliquerPresentationHaut(Code); });
}

void TFrmSkins::RbtnBasClick(const QString &Code)
{
    if (!FRemplissage)
        Principal->AppliquerPresentationBas(Code);
}

void TFrmSkins::BtnValiderClick() { Close(); }
