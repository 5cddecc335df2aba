#pragma once
// The case makers of the mutation harness (bench/UiMutationBench.cpp): saved states read as the
// archive's fields, markup read as a tree and skins as lines, and the mutations, splices of two
// valid inputs and limit inputs made from them. Plain C++: no window is touched here.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

typedef std::vector<BYTE> Bytes;

// ---- Saved states -------------------------------------------------------------------------------

// A field of a saved state as the archive writes it.
enum FieldKind
{
    kFieldInt32,
    kFieldInt16,
    kFieldByte,
    kFieldCount,    // 16 bits, or 0xFFFF and 32 bits
    kFieldString,   // a length (0xFF, 0xFFFF, 0xFFFFFFFF escapes; 0xFF 0xFFFE before a wide text) and the text
    kFieldClass,    // 0xFFFF, schema, name length and name: a class written the first time
    kFieldClassRef, // a class written before, by index (0x8000 | index, or 0x7FFF and 32 bits)
};

struct Field
{
    size_t at, size;
    FieldKind kind;
};

struct SavedState
{
    Bytes bytes;
    std::vector<Field> fields; // in stream order
};

// Adds the fields the archive's own marks show (class records, wide texts with their length)
// inside stretches the writer's record left whole (objects that serialize themselves).
void AddArchiveMarks(SavedState& state);

// ---- Families of cases -----------------------------------------------------------------------

// Cases of one kind, made on demand. A growth case has a small input of the same shape as its
// input, scale times smaller: the harness times both.
struct CaseFamily
{
    std::string name;
    size_t count;
    std::function<Bytes(size_t)> make;
    bool whole = false; // every case runs, however few cases the run samples
    double weight = 1;  // the family's part of the sampled cases, against the others'
    std::function<Bytes(size_t)> makeSmall;
    double scale = 0;
    DWORD limitScale = 1; // case limits each of the family's cases gets (more for cases that repeat work)
    bool written = false; // each case is what the library saved itself: refusing one is a fault
};

// The saved-state families: every field at 0, 1, its largest, -1, one past and in its escaped
// forms; splices of two states at fields of one kind and fields carried from one to the other;
// cuts, drops and doubles at field boundaries; and blind word and byte overwrites.
std::vector<CaseFamily> SavedStateFamilies(const std::vector<SavedState>& seeds);

// The text families of a language given as characters and tokens: characters put in or over every
// character, cuts, tokens put in once, 31 or 300 times, and stretches repeated.
CaseFamily TextFamily(const std::string& seed, std::vector<std::string> characters, std::vector<std::string> tokens);

// Markup read as a tree (well-formed seeds of our own): attribute values set to hostile ones,
// elements removed, repeated, renamed within their kind and nested in themselves; elements of one
// seed carried into another. The results stay well-formed, so most reach the parser's builder.
std::vector<CaseFamily> MarkupFamilies(const std::vector<std::string>& seeds);

// The markup door's text family: the language's characters put into or over a text's characters
// as markup writes them, elements put 1, 31 or 300 times between the children of an element that
// holds many (inlines among inlines, panels and shapes among elements), attributes put into start
// tags, and cuts outside the tags with the elements open there closed: all well-formed, so most
// reach the builder and the layout. Then `tokenizerShare` cases spread evenly over the `tokenizer`
// family (characters anywhere, bare cuts, unbalanced tokens): the share the tokenizer refuses.
CaseFamily MarkupTextFamily(const std::string& seed, const CaseFamily& tokenizer, size_t tokenizerShare);

// A skin's class data read as lines: values set to hostile ones by their form (numbers, lists,
// file names, colours, words), lines and sections dropped or doubled, sections of one skin carried
// into the other, and cuts at section boundaries.
std::vector<CaseFamily> SkinFamilies(const std::vector<std::string>& seeds);

Bytes FromString(const std::string& text);
std::string Repeat(const std::string& text, int times);
