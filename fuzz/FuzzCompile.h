#pragma once

#include "compiler/BankImage.h"

#include "shared/Configuration.h"

#include <QList>

// What "Update Device" must leave in the configuration's "bin" folder, for the targets
// that compile a whole configuration.

// A bank image whose counter follows what the configuration holds (a table's rows, an
// M-Bus network): records of recordSize bytes, at most maxRecords of them, on top of what
// the image holds when the configuration has no files at all.
struct GrowingImage
{
    ImageId image;
    int recordSize;
    int maxRecords;
};

// The configuration in fuzzDir(), where the target writes its files, with the paths of the
// files of product's gateway.
Configuration fuzzConfiguration(const ProductInfo &product);

// Compiles the configuration of product's gateway whose files the target wrote into
// fuzzDir() (fuzzConfiguration), then writes its bank files into the "bin" folder,
// which holds bank files of an earlier update under every name of the type. Stops the
// run unless either
// - the compile fails with a message, the bank files of that compile are refused, and the
//   earlier files are all still there, unchanged; or
// - the compile succeeds and the folder then holds exactly the bank files that the type's
//   row of the bank file table names, with the compiled bytes: a file the table gives a
//   fixed size has that size, a file from a growing image the size it has without any
//   configuration plus whole records, and every other file exactly the size it has
//   without any configuration.
void compileAndCheckBankFiles(const ProductInfo &product, const QList<GrowingImage> &growing = {});
