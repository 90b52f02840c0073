#pragma once
// A company made as the program makes it (the start file with its seeds and
// the example data, the VAT series mirrored into the registry, every form
// registered) and the steps a user takes across its features: a VAT series
// scheduled in the VAT form, a quick invoice typed and printed, a stored
// document printed again; each page printed by the real print engine to a
// PDF and read back as text.

#include <QFileDialog>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "app/core/openers/form_openers.h"
#include "app/core/openers/print_request.h"
#include "app/principal/company_opening_fixture.h"
#include "app/principal/settings_mirror.h"
#include "documents/editor/frm_list_fact.h"
#include "documents/header/frm_list_sai_fre.h"
#include "printing/frm_save_pdf.h"
#include "printing/print_engine/main_form.h"
#include "program/forms.h"
#include "quickentry/entry_form/frm_sai_ks.h"
#include "quickentry/frm_xx_sai.h"
#include "support/exact_decimal.h"
#include "tools/vat_series/fm_gest_tva.h"

class ScenarioCompanyTest : public SeededCompanyTest {
protected:
    void SetUp() override
    {
        SeededCompanyTest::SetUp();
        principal.OuvertureMajBddExemples(1, 11);
        LanctParamRegistreTva(principal);
        RegisterForms();
        principal.DOSS_SCDECR_IMPR = QStringLiteral("N");
    }

    // A new series whose code 1 is Taux percent, scheduled from Date, through
    // the VAT form.
    void PlanifierSerie(const QString &Taux, const QDate &Date)
    {
        host.OnForm<TFmGestTva>([&](TFmGestTva &f) {
            QTest::mouseClick(f.BtnCreerSerie, Qt::LeftButton);
            const QString serie = f.CbxSerieModif->Item(f.CbxSerieModif->Count() - 1);
            f.CbxSerieModif->SetItemIndex(f.CbxSerieModif->Count() - 1);
            f.CbxSerieModifChange();
            for (int r = 0; r < f.GrdTaux->RowCount(); ++r)
                if (f.GrdTaux->Cell(0, r) == QStringLiteral("1"))
                    f.GrdTaux->SetSelectedRow(r);
            f.EdtIntitule->SetText(QStringLiteral("Taux"));
            f.EdtTaux->SetText(Taux);
            QTest::mouseClick(f.BtnModifier, Qt::LeftButton);
            f.CbxSerieAVenir->SetItemIndex(f.CbxSerieAVenir->findText(serie));
            f.CbxSerieAVenirChange();
            f.ChkGererChgt->SetChecked(true);
            f.EdtJourChgt->SetText(QString::number(Date.day()));
            f.EdtJourChgtExit();
            f.CbxMoisChgt->SetItemIndex(Date.month() - 1);
            f.CbxAnneeChgt->SetItemIndex(f.CbxAnneeChgt->findText(QString::number(Date.year())));
            QTest::mouseClick(f.BtnValiderSortir, Qt::LeftButton);
        });
        ui::Form::Create<TFmGestTva>(principal)->ShowModal();
        Depuis = host.Dialogs().size();
    }

    // The texts of the dialogs shown since the last mark.
    QStringList Messages() const
    {
        QStringList t;
        for (size_t i = Depuis; i < host.Dialogs().size(); ++i)
            t << host.Dialogs()[i].Text;
        return t;
    }

    struct LigneSaisie {
        QString Designation, Qte, Pu, Remise, Taux;
    };
    // What the quick entry showed when its print button was pressed.
    struct Ecran {
        QString Ht, Tva, Ttc;
        QStringList Taux; // the rate column of each line
    };

    // The document date typed into the quick entry's date controls, as a
    // user picks it.
    static void Dater(TFrmSaiKs &f, const QDate &Date)
    {
        f.EdtJour->SetText(QStringLiteral("%1").arg(Date.day(), 2, 10, QLatin1Char('0')));
        f.EdtJour->OnExit();
        f.CbxMois->SetItemIndex(Date.month() - 1);
        f.CbxMois->OnChange();
        f.CbxAn->SetItemIndex(f.CbxAn->findText(QString::number(Date.year())));
        f.CbxAn->OnChange();
        f.BtnDate->click();
        f.EdtJourEch->SetText(f.EdtJour->Text());
        f.CbxMoisEch->SetItemIndex(f.CbxMois->ItemIndex());
        f.CbxAnEch->SetItemIndex(f.CbxAnEch->findText(QString::number(Date.year())));
    }
    static void Saisir(TFrmSaiKs &f, int r, const LigneSaisie &l, bool Ttc)
    {
        using namespace saisierapide;
        const auto valider = [&](int c, const QString &t) {
            f.cxGrid1->ValidateCell(c, r, t);
            QCoreApplication::processEvents();
        };
        valider(ColDesignation, l.Designation);
        valider(Ttc ? ColPuTtc : ColPuHt, l.Pu);
        if (!l.Remise.isEmpty())
            valider(ColRemise, l.Remise);
        valider(ColQte, l.Qte);
        valider(ColCbxTva, l.Taux);
    }

    // A quick invoice of Lignes for a customer without a card, dated Date
    // (before the lines, or after them with DaterApres), its prices including
    // VAT when BaseTtc is set, printed to a PDF;
    // the page's text. Printing is pressed up to Essais times, for a date
    // the date window refuses four times.
    QString FactureRapide(const QDate &Date, const std::vector<LigneSaisie> &Lignes, Ecran &Vu,
                          bool DaterApres = false, int Essais = 1)
    {
        using namespace saisierapide;
        const QString chemin = dir.filePath(QStringLiteral("facture%1").arg(++FPdfs));
        host.OnForm<TFrmSaiKs>([&](TFrmSaiKs &f) {
            f.FrmXXSai->EdtListARapNom->SetText(QStringLiteral("Atelier Durand"));
            f.FrmXXSai->EdtRapCP->SetText(QStringLiteral("69003"));
            f.FrmXXSai->EdtRapVille->SetText(QStringLiteral("Lyon"));
            f.FrmXXSai->BtnValiderClick();
            if (!DaterApres)
                Dater(f, Date);
            if (f.RbtnChxTvaTTC->Checked() != BaseTtc) {
                host.Answer(ui::mrNo); // not kept for the next entries
                (BaseTtc ? f.RbtnChxTvaTTC : f.RbtnChxTvaHT)->click();
            }
            for (size_t i = 0; i < Lignes.size(); ++i)
                Saisir(f, static_cast<int>(i), Lignes[i], BaseTtc);
            if (DaterApres)
                Dater(f, Date);
            Vu = {f.LblTotHT->Caption(), f.LblTotTva->Caption(), f.LblTotTtc->Caption(), {}};
            for (size_t i = 0; i < Lignes.size(); ++i)
                Vu.Taux << f.cxGrid1->Cell(ColCbxTva, static_cast<int>(i));
            for (int i = 0; i < Essais && f.isVisible(); ++i) {
                f.BtnImprimer->click();
                QCoreApplication::processEvents();
            }
        });
        VersPdf(chemin);
        TFormOpeners::Instance().Open(principal, QStringLiteral("TFrmSaiKs"),
                                      {{QStringLiteral("IdTypeDocTrait"), QStringLiteral("1")},
                                       {QStringLiteral("EdtTypeAction"), QStringLiteral("C")},
                                       {QStringLiteral("IdTypeTiers"), QStringLiteral("1")}});
        return TextePdf(chemin);
    }

    // An invoice for the customer Client through the header step, dated the
    // 10th of the clock's month, its prices including VAT when Ttc; Lignes
    // works the document editor, which is then validated.
    void FactureEditeur(const QString &Client, bool Ttc, const std::function<void(TListFact &)> &Lignes)
    {
        host.OnForm<TFrmListSaiFre>([&](TFrmListSaiFre &h) {
            ui::TypeText(h.EdtChxClient, Client);
            QTest::keyClick(h.EdtChxClient, Qt::Key_Return);
            h.EdtJour->SetText(QStringLiteral("10"));
            h.EdtJourEch->SetText(QStringLiteral("10"));
            if (h.RbtnChxTvaTTC->Checked() != Ttc) {
                host.Answer(ui::mrNo); // not kept for the next documents
                (Ttc ? h.RbtnChxTvaTTC : h.RbtnChxTvaHT)->click();
            }
            host.OnForm<TListFact>([&](TListFact &f) {
                Lignes(f);
                f.BtnValiderTerminer->click();
                EXPECT_FALSE(f.isVisible());
            });
            h.NxToolButton6->click();
            host.Answer(ui::mrYes);
            h.Close();
        });
        TFormOpeners::Instance().Open(principal, formes::SaisieEntete,
                                      {{QStringLiteral("IdTypeDocTrait"), QStringLiteral("1")},
                                       {QStringLiteral("EdtTypeAction"), QStringLiteral("C")},
                                       {QStringLiteral("IdTypeTiers"), QStringLiteral("1")}});
    }

    // A stored invoice printed again, as the invoice list prints it.
    QString Reimprimer(const QString &IdDoc)
    {
        const QString chemin = dir.filePath(QStringLiteral("reimpression%1").arg(++FPdfs));
        VersPdf(chemin);
        TFormOpeners::Instance().Open(principal, formes::MoteurImpression,
                                      RequeteImpression(EntreesDeTextes({IdDoc}), 1, 1, principal.DOSS_SCDECR_IMPR));
        return TextePdf(chemin);
    }

    QString DerniereFacture() { return Values(QStringLiteral("SELECT MAX(TbDoc_NmIdDoc) FROM TbFre")).value(0); }

    // The page's text, runs of blanks made one space.
    static QString Resserre(const QString &Texte)
    {
        static const QRegularExpression blancs(QStringLiteral("[ \\t]+"));
        return QString(Texte).replace(blancs, QStringLiteral(" "));
    }

    QTemporaryDir dir;
    size_t Depuis = 0;
    bool BaseTtc = false;

private:
    // The next print engine run writes its PDF to Chemin.
    void VersPdf(const QString &Chemin)
    {
        host.OnForm<TMainForm>([this, Chemin](TMainForm &f) {
            host.OnForm<TFrmSavePdf>([&](TFrmSavePdf &s) {
                s.Dialogue->selectFile(Chemin);
                QMetaObject::invokeMethod(s.Dialogue, "accept");
            });
            f.SBtnCreerPdf->click();
            f.SetModalResult(ui::mrOk);
        });
    }
    static QString TextePdf(const QString &Chemin)
    {
        const QString pdf = Chemin + QStringLiteral(".pdf");
        if (!QFileInfo::exists(pdf))
            return {};
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(60000);
        // Not a check: with QUIVANE_SHOTS naming a folder, the pages are kept
        // there as pictures to read.
        if (const QByteArray shots = qgetenv("QUIVANE_SHOTS"); !shots.isEmpty())
            QProcess::execute(QStringLiteral("pdftoppm"),
                              {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"), pdf,
                               QString::fromLocal8Bit(shots) + u'/' + QFileInfo(Chemin).fileName()});
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    int FPdfs = 0;
};
