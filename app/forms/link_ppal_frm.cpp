/*
 * Lets the user create, change or delete one row of TbLinkPpal: a shortcut with a name and a path,
 * command or web address. TypSaiDiv decides whether validation inserts or updates, and
 * IdElementModif designates the row to update or delete, so both must be set before the matching
 * button is used. The browse and name buttons only fill the edit boxes; nothing is stored until
 * validation. Saving and deleting end with mrOk, giving up with mrCancel. Statements run through
 * objects shared with the main window.
 */
#include "app/forms/link_ppal_frm.h"

#include <algorithm>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/principal/principal.h"
#include "app/core/values/sql_text.h"
#include "db/access/table.h"
#include "db/query/query.h"
#include "platform/folders/folders.h"
#include "platform/ui/file_dialogs.h"

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kRemarque = u"Remarque..."_s;

// Runs a statement that returns no rows. The query belongs to the caller and may have been left
// open, so it is closed before its text is replaced, and closed again to leave it free for the
// next use.
void Executer(TKLDQuery &Query, const QString &Sql)
{
    Query.Close();
    Query.SetSQLText(TrimSql(Sql).toStdString());
    Query.ExecSQL();
    Query.Close();
}

// Makes a button whose click calls the given method of form. The parent may be a panel inside the
// form, which is why the form is passed separately as the receiver.
ui::Button *Bouton(QWidget *parent, const char *name, const QString &caption,
                   void (TLinkPpalFrm::*handler)(), TLinkPpalFrm *form)
{
    auto *b = new ui::Button(parent, QString::fromLatin1(name), caption);
    ui::Connect(b, &QPushButton::clicked, form, [form, handler] { (form->*handler)(); });
    return b;
}

} // namespace

TLinkPpalFrm::TLinkPpalFrm()
{
    SetCaption(u"Création de liens internet et raccourcis fichiers ..."_s);
    resize(620, 230);
    auto *layout = new QVBoxLayout(this);

    PnlHaut = new ui::Panel(this, u"PnlHaut"_s);
    auto *haut = new QHBoxLayout(PnlHaut);
    haut->setContentsMargins(0, 0, 0, 0);
    NxBtnAbandon = Bouton(PnlHaut, "NxBtnAbandon", u"Abandon"_s, &TLinkPpalFrm::NxBtnAbandonClick, this);
    NxBtnValider = Bouton(PnlHaut, "NxBtnValider", u"Valider"_s, &TLinkPpalFrm::NxBtnValiderClick, this);
    haut->addWidget(NxBtnAbandon);
    haut->addWidget(NxBtnValider);
    haut->addStretch();
    layout->addWidget(PnlHaut);

    auto *champs = new QGridLayout;
    LblNomRaccourci = new ui::Label(this, u"LblNomRaccourci"_s, u"Nom du raccourci"_s);
    EdtNomRaccourci = new ui::Edit(this, u"EdtNomRaccourci"_s);
    EdtNomRaccourci->SetMaxLength(200);
    BtnRecupNom = Bouton(this, "BtnRecupNom", u"Récupérer nom..."_s, &TLinkPpalFrm::BtnRecupNomClick, this);
    LblCheminRaccourci = new ui::Label(
        this, u"LblCheminRaccourci"_s,
        u"Chemin ou commande du raccourci  [Tous types de fichiers ou sites ...] "_s);
    EdtCheminRaccourci = new ui::Edit(this, u"EdtCheminRaccourci"_s);
    BtnParcourir = Bouton(this, "BtnParcourir", u"Parcourir..."_s, &TLinkPpalFrm::BtnParcourirClick, this);
    champs->addWidget(LblNomRaccourci, 0, 0, 1, 2);
    champs->addWidget(EdtNomRaccourci, 1, 0);
    champs->addWidget(BtnRecupNom, 1, 1);
    champs->addWidget(LblCheminRaccourci, 2, 0, 1, 2);
    champs->addWidget(EdtCheminRaccourci, 3, 0);
    champs->addWidget(BtnParcourir, 3, 1);
    champs->setColumnStretch(0, 1);
    layout->addLayout(champs);
    layout->addStretch();

    auto *bas = new QHBoxLayout;
    BtnSupprimer = Bouton(this, "BtnSupprimer", u"Supprimer"_s, &TLinkPpalFrm::BtnSupprimerClick, this);
    BtnValider = Bouton(this, "BtnValider", u"OK"_s, &TLinkPpalFrm::BtnValiderClick, this);
    bas->addWidget(BtnSupprimer);
    bas->addStretch();
    bas->addWidget(BtnValider);
    layout->addLayout(bas);

    // Can be replaced after construction. An empty result means that no file was chosen.
    ChoisirFichier = [this] { return ui::ChoisirFichier(this, QString()); };
}

void TLinkPpalFrm::BtnValiderClick()
{
    // Trimmed before the test, so a name or path made only of spaces counts as empty. The dialog
    // then stays open with the entries untouched.
    const QString nom = EdtNomRaccourci->Text().trimmed();
    const QString chemin = EdtCheminRaccourci->Text().trimmed();
    if (nom.isEmpty() || chemin.isEmpty()) {
        Principal->TskMessageBox(0, QString(), QString(),
                                 u"Indiquez un nom de raccourci et un lien (internet, fichier...). Merci.\r"_s,
                                 kRemarque, 64);
        return;
    }
    TPrincipal &p = *Principal;
    // This table object is shared: it is left closed and pointing to TbLinkPpal, so code running
    // afterwards cannot count on the table it had before.
    p.tCurTable->Close();
    p.tCurTable->SetTableName("TbLinkPpal");
    if (TypSaiDiv == u"INSERT"_s) {
        // The values are matched to the columns by position. Five are given here and the loop adds
        // fifteen empty ones, which makes the twenty columns named in the statement; a new column
        // needs its value at the same place.
        QStringList valeurs{QuotedStr(QString()), QuotedStr(nom), QuotedStr(chemin), QuotedStr(u"Y"_s),
                            QuotedStr(u"Y"_s)};
        for (int i = 0; i < 15; ++i)
            valeurs << QuotedStr(QString());
        Executer(*p.qQuery,
                 u"INSERT INTO TbLinkPpal ( IdRefLk , NomLink , CheminLink ,  Actif_YN , Visible_YN ,  "
                 "IconeId_Sel , IconeId_UnSel , IconeId_DiSel , Icone_YN ,  DbleClic_YN , DateIsoLk ,  "
                 "DateStrLk , TimeLk , TimeStrLk , RemarqueUtilsLk ,  Rappel_YN , CdeAff_YN ,  CdNiveau , "
                 "CdCouleur ,  CdDivers  ) VALUES ( "_s +
                     valeurs.join(u',') + u")"_s);
    } else if (TypSaiDiv == u"UPDATE"_s) {
        QString sql = u"UPDATE TbLinkPpal SET NomLink ="_s + QuotedStr(nom) + u", CheminLink ="_s +
                      QuotedStr(chemin) + u", Actif_YN ="_s + QuotedStr(u"Y"_s) + u", Visible_YN ="_s +
                      QuotedStr(u"Y"_s);
        // An update also empties these columns, whatever they held. DateIsoLk is not among them
        // and keeps its value.
        for (const char *column : {"IconeId_Sel", "IconeId_UnSel", "IconeId_DiSel", "Icone_YN",
                                   "DbleClic_YN", "DateStrLk", "TimeLk", "TimeStrLk", "RemarqueUtilsLk",
                                   "Rappel_YN", "CdeAff_YN", "CdNiveau", "CdCouleur", "CdDivers"})
            sql += u", "_s + QString::fromLatin1(column) + u" ="_s + QuotedStr(QString());
        // Unquoted in the statement, so it must be an integer.
        sql += u" WHERE IdRefLk = "_s + QString::number(EntierStrict(IdElementModif.trimmed()));
        Executer(*p.qQuery, sql);
    }
    SetModalResult(ui::mrOk);
    Close();
}

void TLinkPpalFrm::BtnSupprimerClick()
{
    // Any answer other than Yes leaves both the row and the dialog as they are.
    TPrincipal &p = *Principal;
    if (p.TskMessageDlgBs(0, QString(), QString(), u"Voulez-vous supprimer ce lien - raccourci ?"_s,
                          ui::MsgDlgType::Custom, ui::mbYes | ui::mbNo, 0) != ui::mrYes)
        return;
    p.ExeSqlX(u"TbLinkPpal"_s, u"DELETE FROM TbLinkPpal WHERE IdRefLk = "_s + QuotedStr(IdElementModif));
    p.TskMessageBox(0, QString(), QString(), u"Elément supprimé ...\rCe lien n'existe plus ..."_s,
                    kRemarque, 64);
    // The main window's list is refreshed after the deletion and before the dialog closes.
    p.MajListeLnkPpal(this);
    SetModalResult(ui::mrOk);
    Close();
}

void TLinkPpalFrm::BtnParcourirClick()
{
    // An unset ChoisirFichier is treated like a cancelled choice, and the path box keeps its text.
    const QString fichier = ChoisirFichier ? ChoisirFichier() : QString();
    if (fichier.isEmpty())
        return;
    const QFileInfo info(fichier);
    // A path that does not exist counts as size 0 and so passes the test. The limit itself is
    // excluded: a file of exactly kTailleMaxFichier bytes is refused.
    const qint64 taille = info.exists() ? info.size() : 0;
    if (taille >= kTailleMaxFichier) {
        Principal->TskMessageDlgEr(0, QString(), QString(),
                                   u"Le fichier doit avoir une taille inférieure à 1Go."_s,
                                   ui::MsgDlgType::Error, ui::mbOK, 0);
        return;
    }
    EdtCheminRaccourci->SetText(fichier);
}

void TLinkPpalFrm::BtnRecupNomClick()
{
    TPrincipal &p = *Principal;
    if (p.TskMessageDlgBs(0, QString(), QString(),
                          u"Voulez-vous mettre le nom du fichier en nom de raccourci ?"_s,
                          ui::MsgDlgType::Custom, ui::mbYes | ui::mbNo, 0) != ui::mrYes)
        return;
    // The name is taken from the path box, so a path typed by hand serves as well as one chosen by
    // browsing. It must designate an existing file, otherwise the name box is left alone.
    const QString chemin = EdtCheminRaccourci->Text().trimmed();
    if (chemin.isEmpty()) {
        p.TskMessageBox(0, QString(), QString(), u"Indiquez un chemin de fichier. Merci.\r"_s, kRemarque, 64);
        return;
    }
    if (!platform::FileExists(chemin)) {
        p.TskMessageBox(0, QString(), QString(), u"Ce fichier n'existe pas.\r"_s, kRemarque, 64);
        return;
    }
    // What follows the last separator, of this system's paths or the other's.
    qsizetype cut = -1;
    // Keeps the rightmost of the three separators. For C:\docs\plan.pdf the colon is at 1 and the
    // last backslash at 7, so cut is 7 and the name becomes plan.pdf, extension included. Without
    // a separator cut stays at -1 and the whole text is taken.
    for (QChar separator : {u'/', u'\\', u':'})
        cut = std::max(cut, chemin.lastIndexOf(separator));
    EdtNomRaccourci->SetText(chemin.mid(cut + 1));
}

void TLinkPpalFrm::NxBtnAbandonClick()
{
    SetModalResult(ui::mrCancel);
    Close();
}

// The top button shares the handler of the OK button, so both apply the same checks and the same
// saving.
void TLinkPpalFrm::NxBtnValiderClick() { BtnValiderClick(); }
