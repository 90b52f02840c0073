#pragma once
// A document typed as a user does: the header step's customer and dates,
// and product lines through the editor's line dialog, worked through the
// modal seam.

#include <QTest>

#include "documents/editor/frm_list_fact.h"
#include "documents/header/frm_list_sai_fre.h"
#include "documents/line/frm_sai_ligne.h"
#include "platform/ui/handler.h"
#include "platform/ui/scripted_host.h"

// The customer picked by its name in the header step, the document dated
// the 2nd of the month and due that day.
inline void ChoisirClientEtDater(TFrmListSaiFre &h, const QString &Nom)
{
    ui::TypeText(h.EdtChxClient, Nom);
    QTest::keyClick(h.EdtChxClient, Qt::Key_Return);
    h.EdtJour->SetText(QStringLiteral("02"));
    h.EdtJourEch->SetText(QStringLiteral("02"));
}

struct TLigneSaisie {
    QString Designation;
    int Produit, Code;
    QString Qte, PU;
};

// The line for a product that moves stock now, as the product search hands
// it over, on VAT code L.Code.
inline void AjouterLigne(ui::ScriptedHost &Host, TListFact &f, const TLigneSaisie &L)
{
    Host.OnForm<TFrmSaiLigne>([&](TFrmSaiLigne &d) {
        d.EdtEcrLgDesignation->SetText(L.Designation);
        d.EdtPrdtBase->SetText(QString::number(L.Produit));
        d.MvtStkIciYN = QStringLiteral("Y");
        for (int i = 1; i < d.CbxTxTvaS->Count(); ++i)
            if (d.CbxTxTvaS->Object(i) == L.Code)
                d.CbxTxTvaS->SetItemIndex(i);
        d.CbxTxTvaSChange();
        for (const auto &[e, t] : {std::pair{d.EdtQte, L.Qte}, {d.EdtPU, L.PU}}) {
            e->setFocus();
            e->SetText(t);
            ui::RunHandler(e->OnExit);
        }
        d.BtnValidB->click();
    });
    f.BtnAjoutLigne->click();
}
