// Quivane: the program only starts the shell; everything else is in the libraries.

#include "program/forms.h"

int main(int argc, char **argv)
{
    RegisterForms();
    return LancerQuivane(argc, argv, StartupForms());
}
