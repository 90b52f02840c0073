#pragma once
// Puts the forms of the document entry and editing in the table of openers, under their class
// names, with their request fields. The only file that names them for the
// rest of the program.

void RegisterDocumentsForms();
