#pragma once
// An editor opened on a new document of the seeded company, with the line
// dialog it opens worked through the modal seam, and small helpers to fill
// the dialog's fields as a user leaves them.

#include <QStringList>
#include <functional>

#include "documents/editor/frm_list_fact.h"
#include "documents/line/frm_sai_ligne.h"
#include "tests/documents/header_fixture.h"

using namespace Qt::Literals::StringLiterals;

class LineDialogTest : public HeaderTest {
protected:
    void TearDown() override
    {
        EXPECT_TRUE(host.Problems().empty()) << host.Problems().join(u"; "_s).toStdString();
        HeaderTest::TearDown();
    }
    // An invoice editor on series TbTva002; the script works it.
    void Editeur(const std::function<void(TListFact &)> &Script, const QString &Base = u"HT"_s,
                 const QString &Kind = u"1"_s)
    {
        TRemiseEditeur r;
        r.IdNumDoc = u"42"_s;
        r.LblIdSeq = u"3"_s;
        r.Sorte = static_cast<TSorteDoc>(Kind.toInt());
        r.IdTypeAction = u"C"_s;
        r.IdSelectTva = Base;
        r.IdNomTableTva = u"TbTva002"_s;
        r.IdLgRbtnExoTva = u"52"_s;
        host.OnForm<TListFact>([&](TListFact &f) {
            Script(f);
            if (f.NextGrid1->RowCount() > 0)
                host.Answer(ui::mrYes);
            f.Close();
        });
        OuvrirEditeur(r);
    }
    static void Saisir(ui::Edit *e, const QString &Texte)
    {
        e->setFocus();
        e->SetText(Texte);
        if (e->OnExit)
            ui::RunHandler(e->OnExit);
    }
    static void Taux(TFrmSaiLigne &d, int Code)
    {
        for (int i = 0; i < d.CbxTxTvaS->Count(); ++i)
            if (d.CbxTxTvaS->Object(i) == Code && i > 0)
                d.CbxTxTvaS->SetItemIndex(i);
        d.CbxTxTvaSChange();
    }
    static QStringList Colonne(const TListFact &f, int C)
    {
        QStringList l;
        for (int r = 0; r < f.NextGrid1->RowCount(); ++r)
            l << f.NextGrid1->Cell(C, r);
        return l;
    }
};
