#ifndef KOVRA_FUZZSUPPORT_H
#define KOVRA_FUZZSUPPORT_H

// What every harness needs around the code under test: Qt's warnings
// silenced (a portion above 100 is reported through the message handler,
// which would flood the fuzzer's output), fixtures of the source tree, and
// a directory for the files that the code under test reads.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

class QTemporaryDir;

// libFuzzer's own mutation, for custom mutators to fall back on.
extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace KovraFuzz {

// Drops debug, info, warning and critical messages; a fatal message still
// aborts, which the fuzzer reports as a crash.
void silenceQtMessages();

// The fuzzer's input as a byte array that owns a copy: Qt's readers may
// keep pointers into their input beyond the call.
QByteArray input(const uint8_t* data, size_t size);

// Path of a file of the source tree, e.g. "tests/data/cnf/x.cnf".
QString sourceFile(const char* relativePath);

// The harness's temporary directory, made on the first call and removed
// again when the fuzzer exits normally. Check isValid() once at start-up.
QTemporaryDir& workDir();

// Writes `data` to the file `name` in workDir() and returns its path;
// aborts when the file cannot be written, since every later input would
// then test nothing.
QString writeWorkFile(const QString& name, const QByteArray& data);

// Writes the fuzzer's input as the file `name` of workDir(), the way a
// user hands a file to a reader, so that the reader's own opening and size
// checks run too. One input in 32 (by its size) is made larger than `limit`
// with a hole after its bytes, so that the size check also sees files it
// must refuse; `*oversized` tells which. Aborts like writeWorkFile().
QString writeInputFile(const QString& name, const QByteArray& data, qint64 limit, bool* oversized);

// Aborts when a reader gave anything but its size-limit refusal for an
// input that writeInputFile() made too large: `read` tells whether it read
// the file, `error` is its reason.
void expectRefusedForSize(bool read, const QString& error);

// A mutator for JSON inputs (LLVMFuzzerCustomMutator). Byte-level changes
// break the syntax of most JSON documents, so that few inputs get past the
// parser; this one mostly changes a document as a document: it replaces a
// number with one from the ends of the int range or with an id found
// elsewhere in the document (so that objects come to refer to each
// other), copies, drops or reorders items and members, and swaps texts.
// Input that is no JSON, and one call in four, gets libFuzzer's own
// mutation.
size_t mutateJson(uint8_t* data, size_t size, size_t maxSize, unsigned int seed);

} // namespace KovraFuzz

#endif // KOVRA_FUZZSUPPORT_H
