// Quivane: the program only starts the shell; everything else is in the libraries.

#include "program/forms.h"

int main(int argc, char **argv) { return LancerQuivane(argc, argv, RegisterForms); }
