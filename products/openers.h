#pragma once
// Puts the forms of the products and stock in the table of openers, under their class
// names, with their request fields. The only file that names them for the
// rest of the program.

void RegisterProductsForms();
