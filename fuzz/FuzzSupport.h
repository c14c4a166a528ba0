#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>

struct ProductInfo;
class TableEditorCore;

// What the fuzz targets share: files for readers that take a path, inputs that hold
// several files, a product type taken from the input, and the checks of what must hold
// whatever the input.

// Stops the run with the property named on stderr when it does not hold, so that
// libFuzzer keeps the input that broke it.
void requireProperty(bool holds, const char *property);

// A folder of this process for the files that readers need, removed when the process
// ends. It lies in TMPDIR, which fuzz/run.sh points at a folder it removes itself, so
// that nothing stays behind after a crash either.
QString fuzzDir();

// Replaces fileName in fuzzDir() with bytes and returns its path.
QString writeFuzzFile(const QString &fileName, const QByteArray &bytes);

// The files of an input that holds several, separated by the line "--8<--". Parts
// missing from the input are empty; the last part takes everything after the last
// separator it uses.
QList<QByteArray> splitFuzzInput(const uint8_t *data, size_t size, int parts);

// A row of the product table chosen by a byte of the input: the byte modulo their number.
const ProductInfo &productRowFromByte(uint8_t byte);

// The rows of the product table that have what a target is about, in table order: the
// targets take their gateways from the table, so that a new row is fuzzed with its kind.
QList<const ProductInfo *> productRowsWhere(const std::function<bool(const ProductInfo &)> &has);

// One of rows (none empty), chosen by a byte of the input: the byte modulo their number.
const ProductInfo &productRowFromByte(const QList<const ProductInfo *> &rows, uint8_t byte);

// True when both editors hold the same rows with the same cells in every grid: what a
// table saved by an editor must read back as.
bool sameCells(const TableEditorCore &a, const TableEditorCore &b);
