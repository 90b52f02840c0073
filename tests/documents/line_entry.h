#pragma once
// A product line typed into the document editor as a user does: the line
// dialog opened by the editor's button, worked through the modal seam.

#include "documents/editor/frm_list_fact.h"
#include "documents/line/frm_sai_ligne.h"
#include "platform/ui/handler.h"
#include "platform/ui/scripted_host.h"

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
