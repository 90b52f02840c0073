#pragma once
// The hand-over of type T a request carries, as the stand-in forms of tests
// record it: a default T when the request carries none or another one.

#include "app/core/openers/form_openers.h"

template <typename T>
T RemiseDe(const TFormRequest &Requete)
{
    const T *t = Requete.Remis<T>();
    return t ? *t : T{};
}
