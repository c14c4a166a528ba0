#pragma once

#include <QString>

// What a window shows of the file it loaded, and a save writes back in its place.
enum class LoadedContent {
    Rows,     // the rows of a table
    Settings, // the parameters of a settings window
};

// The question asked before a save replaces path, which was not loaded whole, with what
// the window shows.
QString incompleteLoadQuestion(const QString &path, LoadedContent shown);
