#pragma once
// Puts the forms of the office and administration tools in the table of openers, under their class
// names, with their request fields. The only file that names them for the
// rest of the program.

void RegisterToolsForms();
