#include "app/core/openers/mail_request.h"

TFormRequest RequeteMail(TOuvertureMail Ouverture)
{
    TFormRequest r;
    r.Remettre(std::move(Ouverture));
    return r;
}
