// The editor's line commands: a new series through the line dialog, from
// its button, F8 or Enter in the insertion zone.

#include "app/principal/principal.h"
#include "app/principal/registry_store.h"
#include "documents/editor/frm_list_fact.h"
#include "documents/line/frm_sai_ligne.h"

using namespace Qt::Literals::StringLiterals;

void TListFact::AjoutLigne(const QString &Transm)
{
    const int sorte = Sorte();
    if (sorte < 1 || sorte > 8)
        return;
    IdSerie = FctIdSerie();
    auto dialogue = ui::Form::Create<TFrmSaiLigne>(*this);
    dialogue->IdTypeDocX = QString::number(sorte);
    dialogue->IdTvaHtTtcSel = IdSelectTva;
    dialogue->IdExoTva = IdLgRbtnExoTva;
    dialogue->IdDocStkGestion = IdDocXMvtStk;
    dialogue->IdLibListe = RbtnListe->Checked() ? u"Liste"_s : u"Libre"_s;
    dialogue->IdCtrlTransm = Transm;
    dialogue->IdTextTransm = EdtInsGen->Text().trimmed();
    dialogue->BtnValidB->show();
    dialogue->sBtnValidModif->hide();
    dialogue->ShowModal();
    if (Transm == u"Key"_s)
        EdtInsGen->SetText(QString());
}

void TListFact::EdtInsGenKeyPress(QChar &Key)
{
    LblInfoInsGen->hide();
    if (Key != u'\r')
        return;
    Key = QChar();
    const int sorte = Sorte();
    if (sorte >= 1 && sorte <= 8)
        AjoutLigne(u"Key"_s);
}
