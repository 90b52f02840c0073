#include "parties/openers.h"

#include "parties/frm_val_libres_tiers.h"
#include "parties/party_form/frm_chx_lw.h"

using namespace Qt::Literals::StringLiterals;

std::vector<TStartupForm> RegisterPartiesForms()
{
    RegisterWithRequest<TFrmChxLw>(u"TFrmChxLw"_s);
    RegisterWithRequest<TFrmChxLw>(formes::FicheTiers);
    RegisterWithRequest<TFrmChxLwBis>(u"TFrmChxLwBis"_s);
    RegisterWithRequest<TZFrmChxLwBis>(u"TZFrmChxLwBis"_s);
    return {{u"TFrmValLibresTiers"_s, InstanceDemarrage<TFrmValLibresTiers>()}};
}
