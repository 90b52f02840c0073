#pragma once
// The help window "Exports": how to fill the export sheet of the request
// form, in fixed texts. Shown without waiting.

#include "platform/ui/form.h"

class TAideFrm : public ui::Form {
public:
    TAideFrm();
};
