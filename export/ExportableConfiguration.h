#pragma once

class QWidget;

// Whether the open configuration may be exported by this program: one whose "ParGen.xml"
// another product type wrote would give its engineering tool a description of the wrong
// gateway. Shows the refusal and gives false.
bool exportableConfiguration(QWidget *owner);
