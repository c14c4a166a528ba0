#pragma once

class QWidget;

// The main window's "PROFIBUS GSD": without "ParGen.xml" an error; otherwise asks for
// the file (starting in the configuration's folder), asks before replacing one, and
// writes the GSD of the product type. Errors are shown in an error box; Cancel and No
// end it quietly.
void Create_GSD_File(QWidget *owner);
