#pragma once
// Puts the forms of the document requests, payments and banking in the table
// of openers, under their class names. The only file that names them for the
// rest of the program.

void RegisterRequestsForms();
