#include "tools/openers.h"

#include "tools/frm_chx_div.h"
#include "tools/vat_series/fm_gest_tva.h"

using namespace Qt::Literals::StringLiterals;

std::vector<TStartupForm> RegisterToolsForms()
{
    RegisterWithRequest<TFmGestTva>(outils::GestionTva);
    RegisterWithRequest<TFrmChxDiv>(formes::ListesDiverses);
    return {
        {u"TFrmEcrSql"_s, 11, {}},      {formes::ListesDiverses, 11, {}}, {u"TFmStats"_s, 11, {}},
        {u"TFrmConsultCreaArchive"_s, 11, {}}, {u"TFrmEnvoiMail"_s, 11, {}}, {u"TFrmSmptMail"_s, 11, {}},
        {outils::GestionTva, 11, {}},   {u"TFrmAvertissement"_s, 11, {}}, {u"TForm1"_s, 11, {}},
        {u"TFormSaveAs"_s, 11, {}},     {formes::Rappels, 11, {}},        {u"TFrmAgenda"_s, 11, {}},
        {formes::Tableur, 11, {}},      {u"TFrmImportListe"_s, 11, {}},
    };
}
