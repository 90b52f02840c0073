/*
 * Wraps the typed mail opening in a request without string fields.
 */
#include "app/core/openers/mail_request.h"

TFormRequest RequeteMail(TOuvertureMail Ouverture) { return TFormRequest::Remise(std::move(Ouverture)); }
