/*
 * Turns a few seed inputs into numbered families of altered inputs: saved states as bytes, markup
 * and skins as text. A family pairs a count with a function from an index to one input, and most
 * inputs are built only when their index is asked for, from that index alone, so a case can be
 * rebuilt without the ones before it. Saved states are cut and rejoined at their marked fields, so
 * AddArchiveMarks has to run before SavedStateFamilies for its marks to count. Markup is parsed
 * into trees, changed on a copy and written out again; skins are handled as lists of lines.
 */
#include "UiMutationCases.h"

#include <string.h>

#include <algorithm>
#include <memory>

namespace
{
// A deterministic number sequence, the same on every run.
unsigned Next(unsigned& seed)
{
    // The wrap of unsigned arithmetic is the modulus of this linear congruential step. With such a
    // modulus the lowest bits repeat after a few steps, so the return drops eight of them before
    // callers take remainders.
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
}

// Appends the low bytes of value, least significant first, and drops the rest: PutLe(out, 0x12345,
// 2) adds 45 23. Replacements leans on this cut when v + 1 or v - 1 leaves a field's width.
void PutLe(Bytes& out, unsigned long long value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(BYTE(value >> (8 * i)));
}

// Reads a little-endian number of the given width. At the end of the buffer it stops and the
// missing high bytes count as zero, so callers may read near the end unchecked but cannot tell a
// short read from real zeros.
unsigned long long GetLe(const Bytes& in, size_t at, int bytes)
{
    unsigned long long value = 0;
    for (int i = 0; i < bytes && at + i < in.size(); ++i)
        value |= (unsigned long long)in[at + i] << (8 * i);
    return value;
}

// Returns in with the size bytes at the offset exchanged for with, which may have another length.
// An empty with removes the range, and a size of 0 makes it an insertion. The range must lie
// inside in, since the iterators are not checked.
Bytes Splice(const Bytes& in, size_t at, size_t size, const Bytes& with)
{
    Bytes out(in.begin(), in.begin() + at);
    out.insert(out.end(), with.begin(), with.end());
    out.insert(out.end(), in.begin() + at + size, in.end());
    return out;
}

// ---- A field's replacements ------------------------------------------------------------------

Bytes Int(unsigned long long value, int bytes)
{
    Bytes out;
    PutLe(out, value, bytes);
    return out;
}

// A count takes two bytes, or 0xFFFF and then four. Count(5, false) gives 05 00 and Count(5, true)
// gives FF FF 05 00 00 00. The value 0xFFFF itself has to take the long form, because its short
// form is the escape.
Bytes Count(unsigned long long value, bool escaped)
{
    Bytes out;
    if (value < 0xFFFF && !escaped)
        PutLe(out, value, 2);
    else
        PutLe(out, 0xFFFF, 2), PutLe(out, value, 4);
    return out;
}

// A text length in the form given: 0 the shortest, 1 behind 0xFF, 2 behind 0xFF 0xFFFF, 3 behind
// 0xFF 0xFFFF 0xFFFFFFFF.
Bytes Length(unsigned long long value, int form)
{
    Bytes out;
    // A form too short for the value falls through to the next one that can hold it: Length(5, 0)
    // is 05, Length(5, 2) is FF FF FF 05 00 00 00, and Length(300, 0) becomes FF 2C 01.
    if (form == 0 && value < 0xFF)
        PutLe(out, value, 1);
    else if (form <= 1 && value < 0x10000)
        out.push_back(0xFF), PutLe(out, value, 2);
    else if (form <= 2 && value < 0x100000000ull)
        out.push_back(0xFF), PutLe(out, 0xFFFF, 2), PutLe(out, value, 4);
    else
        out.push_back(0xFF), PutLe(out, 0xFFFF, 2), PutLe(out, 0xFFFFFFFF, 4), PutLe(out, value, 8);
    return out;
}

// Where the parts of a length-prefixed text lie. Both offsets count from the start of the buffer,
// not of the text, and length counts characters, which take two bytes each when wide is set.
struct Text
{
    bool wide = false;
    size_t lengthAt = 0, charsAt = 0;
    unsigned long long length = 0;
};

// Finds the parts of the text that starts at the given offset and returns whether all of it fits
// before end. On false the result may be partly filled, so callers use it only after true.
bool ReadText(const Bytes& in, size_t at, size_t end, Text& text)
{
    size_t p = at;
    // The wide mark is the bytes FF FE FF. It has to be tested before the length, because its
    // first byte would otherwise be taken for the escape to a two-byte length.
    if (p + 3 <= end && in[p] == 0xFF && GetLe(in, p + 1, 2) == 0xFFFE)
        text.wide = true, p += 3;
    text.lengthAt = p;
    if (p >= end)
        return false;
    unsigned long long length = in[p++];
    if (length == 0xFF)
    {
        length = GetLe(in, p, 2), p += 2;
        if (length == 0xFFFF)
        {
            length = GetLe(in, p, 4), p += 4;
            if (length == 0xFFFFFFFF)
                length = GetLe(in, p, 8), p += 8;
        }
    }
    text.length = length;
    text.charsAt = p;
    // Reading the length may have moved p past end, so p <= end comes first to keep end - p from
    // wrapping. Comparing the bare length before the product keeps length * 2 from overflowing for
    // a length such as 0x8000000000000000.
    return p <= end && length <= end - p && p + length * (text.wide ? 2 : 1) <= end;
}

Bytes WideChars(size_t count, WCHAR c)
{
    Bytes out;
    for (size_t i = 0; i < count; ++i)
        PutLe(out, c, 2);
    return out;
}

// Builds versions of a text field whose length and characters agree or disagree in chosen ways. A
// field that ReadText rejects gives none.
std::vector<Bytes> TextReplacements(const Bytes& in, const Field& f)
{
    std::vector<Bytes> out;
    Text text;
    if (!ReadText(in, f.at, f.at + f.size, text))
        return out;
    const Bytes marker(in.begin() + f.at, in.begin() + text.lengthAt);
    const Bytes chars(in.begin() + text.charsAt, in.begin() + f.at + f.size);
    // Puts the field's own wide mark, empty for a narrow text, before the given length and body,
    // so that the cases below differ in those two parts only.
    auto with = [&](const Bytes& length, const Bytes& body) {
        Bytes b = marker;
        b.insert(b.end(), length.begin(), length.end());
        b.insert(b.end(), body.begin(), body.end());
        out.push_back(b);
    };
    const unsigned long long n = text.length;
    // These go before the unchanged characters, so unless a value happens to equal n the length
    // claims more or fewer than are there. For an empty text n - 1 would wrap to the largest
    // number, and 2 stands in for it.
    const unsigned long long lengths[] = {0,          1,          n + 1,      n ? n - 1 : 2,        0xFE,
                                          0x7FFFFFFF, 0x3FFFFFF0, 0x3FFFFFF1, 0x8000000000000000ull};
    for (unsigned long long length : lengths)
        with(Length(length, 0), chars);
    for (int form = 1; form <= 3; ++form) // the same length in each longer form
        with(Length(n, form), chars);
    with(Bytes{0xFF, 0xFE, 0xFF}, chars); // a second wide mark where the length goes
    Bytes bare = chars;                   // the wide mark dropped: the text read as bytes
    // A wide text of 3 characters has 6 bytes here but a length of 3, so a reader of bytes leaves
    // 3 behind for whatever it reads next. A narrow text has no mark to drop and simply gets its
    // shortest length form.
    out.push_back(Splice(Length(n, 0), 0, 0, Bytes()));
    out.back().insert(out.back().end(), bare.begin(), bare.end());
    // Whole texts at the edges of each length form, and characters no text should hold.
    for (size_t length : {size_t(0xFE), size_t(0xFF), size_t(0xFFFE), size_t(0x11000)})
        with(Length(length, 0), text.wide ? WideChars(length, L'W') : Bytes(length, 'W'));
    // Four wide units, low byte first: zero, 0xFFFF, and the surrogates 0xD800 and 0xDC00. The
    // length of 4 matches them, so only the characters are unusual.
    if (text.wide)
        with(Length(4, 0), Bytes{0, 0, 0xFF, 0xFF, 0x00, 0xD8, 0x00, 0xDC});
    return out;
}

// Returns the byte strings that may stand in for field f, chosen by its kind. They need not have
// the field's size, because Splice shifts what follows. The field must lie wholly inside in: the
// class case copies its name without checking the bounds.
std::vector<Bytes> Replacements(const Bytes& in, const Field& f, const std::vector<std::string>& classNames)
{
    std::vector<Bytes> out;
    switch (f.kind)
    {
    case kFieldInt32: {
        // Held in 64 bits, so v + 1 and v - 1 can leave the field's range; Int then keeps the low
        // four bytes. With v = 0, v - 1 becomes 0xFFFFFFFF, a repeat of a listed value.
        const unsigned long long v = GetLe(in, f.at, 4);
        for (unsigned long long x : {0ull, 1ull, 0xFFFFFFFFull, 0x7FFFFFFFull, 0x80000000ull, v + 1, v - 1, 0xFFFFull,
                                     0x10000ull, 0x3FFFFFFFull})
            out.push_back(Int(x, 4));
        break;
    }
    case kFieldInt16: {
        const unsigned long long v = GetLe(in, f.at, 2);
        for (unsigned long long x : {0ull, 1ull, 0xFFFFull, 0x7FFFull, 0x8000ull, v + 1})
            out.push_back(Int(x, 2));
        break;
    }
    case kFieldByte: {
        const unsigned long long v = in[f.at];
        for (unsigned long long x : {0ull, 1ull, 0xFFull, 0x80ull, v + 1})
            out.push_back(Int(x, 1));
        break;
    }
    case kFieldCount: {
        // Reads the count in either form, so that v is the real number and the neighbours v + 1
        // and v - 1 are built around it, not around the escape.
        unsigned long long v = GetLe(in, f.at, 2);
        if (v == 0xFFFF)
            v = GetLe(in, f.at + 2, 4);
        for (unsigned long long x : {0ull, 1ull, v + 1, v ? v - 1 : 2, 0xFFFEull, 0x1000ull})
            out.push_back(Count(x, false));
        // The same number behind the escape changes the field's size but not its meaning. The last
        // three values cannot be written in the short form at all.
        for (unsigned long long x : {v, v + 1, 0xFFFFFFFFull, 0x7FFFFFFFull, 0x80000000ull})
            out.push_back(Count(x, true));
        out.push_back(Int(0xFFFF, 2)); // the escape alone: the next four bytes read as the count
        break;
    }
    case kFieldString:
        out = TextReplacements(in, f);
        break;
    case kFieldClass: {
        // Offsets inside a class record: the mark 0xFFFF at 0, the schema at 2, the name's length
        // at 4 and the name from 6 on.
        const size_t nameLength = size_t(GetLe(in, f.at + 4, 2));
        const Bytes name(in.begin() + f.at + 6, in.begin() + f.at + 6 + nameLength);
        const unsigned long long schema = GetLe(in, f.at + 2, 2);
        // Takes the stated length apart from the name, so that a record can claim a length its
        // name does not have.
        auto record = [&](unsigned long long s, unsigned long long length, const Bytes& n) {
            Bytes b = Int(0xFFFF, 2);
            PutLe(b, s, 2);
            PutLe(b, length, 2);
            b.insert(b.end(), n.begin(), n.end());
            out.push_back(b);
        };
        for (unsigned long long s : {0ull, 0xFFFFull, schema + 1, 0x8000ull | schema})
            record(s, nameLength, name);
        // The name's bytes stay as they are while the length changes. With a length of 1 the rest
        // of the name is left to be read as the data after the record; with 0xFFFF the name
        // reaches far into what follows.
        for (unsigned long long length : {0ull, 1ull, nameLength + 1ull, 0xFFFFull})
            record(schema, length, name);
        // Here length and name agree, so the record is well formed but names a class that the data
        // after it was not written for.
        for (const std::string& other : classNames) // another class in its place
            if (Bytes(other.begin(), other.end()) != name)
                record(schema, other.size(), Bytes(other.begin(), other.end()));
        for (unsigned long long ref : {0x8000ull, 0x8001ull, 0x8002ull, 0x8003ull, 0xFFFEull, 0x0001ull})
            out.push_back(Int(ref, 2)); // a reference in place of the record
        break;
    }
    case kFieldClassRef:
        for (unsigned long long ref : {0x8000ull, 0x8001ull, 0x8002ull, 0x8005ull, 0xFFFEull, 0x0000ull, 0x0001ull})
            out.push_back(Int(ref, 2));
        // A longer form, the word 0x7FFF followed by four bytes. The top bit of the four-byte
        // number is set in the first three values and clear in the last.
        for (unsigned long long big : {0x80000001ull, 0x80FFFFFFull, 0xFFFFFFFFull, 0x00000001ull})
        {
            Bytes b = Int(0x7FFF, 2);
            PutLe(b, big, 4);
            out.push_back(b);
        }
        break;
    }
    return out;
}

// Collects the distinct names from the class records of the seeds, in the order first met. Like
// Replacements, it trusts the field's offset and the length stored there.
std::vector<std::string> ClassNames(const std::vector<SavedState>& seeds)
{
    std::vector<std::string> names;
    for (const SavedState& s : seeds)
        for (const Field& f : s.fields)
            if (f.kind == kFieldClass)
            {
                const size_t length = size_t(GetLe(s.bytes, f.at + 4, 2));
                std::string name(s.bytes.begin() + f.at + 6, s.bytes.begin() + f.at + 6 + length);
                if (std::find(names.begin(), names.end(), name) == names.end())
                    names.push_back(name);
            }
    return names;
}

bool IsClassNameChar(BYTE c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The n-th field of a kind in a state, counted round.
const Field* NthOfKind(const SavedState& s, FieldKind kind, size_t n)
{
    // Counting first lets n wrap round: with three fields of the kind, n = 5 becomes 2 and picks
    // the third. A state with none of the kind gives null, which callers must handle.
    size_t total = 0;
    for (const Field& f : s.fields)
        total += f.kind == kind;
    if (!total)
        return nullptr;
    n %= total;
    // The && keeps n from being counted down on fields of another kind.
    for (const Field& f : s.fields)
        if (f.kind == kind && n-- == 0)
            return &f;
    return nullptr;
}

// How many fields of the same kind come before this one. Together with NthOfKind it pairs, say,
// the third string of one state with the third string of another.
size_t OrdinalOfKind(const SavedState& s, size_t index)
{
    size_t n = 0;
    for (size_t i = 0; i < index; ++i)
        n += s.fields[i].kind == s.fields[index].kind;
    return n;
}

// BlindFamily splits its index by the literal 4 and counts on exactly four entries here.
const DWORD kHostileWords[] = {0xFFFFFFFF, 0x80000000, 0x7FFFFFFF, 0x00010000};
const BYTE kHostileBytes[] = {0xFF, 0x00, 0x80};
// Shared by BlindFamily and TextFamily. The index modulo 3 selects the repeat count, so each of
// the three counts below gets 100 of the 300 cases.
const int kStretchCases = 300;
const int kStretchRepeats[] = {2, 16, 300};
const int kTokenRepeats[] = {1, 31, 300};

// Word and byte overwrites at every offset, cuts at every length, and stretches repeated in place.
CaseFamily BlindFamily(const Bytes& input)
{
    const size_t n = input.size();
    // A four-byte write fits at n - 3 offsets, and the test for n >= 4 keeps that difference from
    // wrapping. For n = 10 the family holds 28 word cases, 30 byte cases, 10 cuts and 300
    // stretches, 368 in all.
    const size_t words = n >= 4 ? (n - 3) * 4 : 0;
    CaseFamily family{"blind", words + n * 3 + n + kStretchCases, nullptr};
    // The index is matched against each group in turn and reduced by the group's size when it lies
    // beyond. The order and sizes here must agree with the sum in the count above. The input is
    // captured by value, so the family outlives the caller's buffer.
    family.make = [input, n, words](size_t index) {
        Bytes out = input;
        if (index < words)
        {
            const DWORD value = kHostileWords[index % 4];
            memcpy(&out[index / 4], &value, 4);
            return out;
        }
        index -= words;
        if (index < n * 3)
        {
            // The third variant flips the top bit of the byte that is there instead of writing a
            // fixed one. With n = 10, index 33 leaves 5 after the word cases: offset 1, variant 2.
            out[index / 3] = index % 3 == 2 ? BYTE(out[index / 3] ^ 0x80) : kHostileBytes[index % 3];
            return out;
        }
        index -= n * 3;
        if (index < n)
        {
            // Lengths run from 0 to n - 1, so the uncut input is not among them.
            out.resize(index);
            return out;
        }
        index -= n;
        // Seeding from the index makes each stretch depend on its own number and not on the cases
        // run before it. The remainder by n below needs an input that is not empty.
        unsigned seed = unsigned(index) * 7919u + 17u;
        const size_t at = Next(seed) % n;
        // Since at is below n, at least one byte is left, and the limit keeps the stretch of 1 to
        // 64 bytes inside the input.
        const size_t length = 1 + Next(seed) % std::min<size_t>(64, n - at);
        const Bytes stretch(input.begin() + at, input.begin() + at + length);
        // The loop starts at 1 because the stretch already stands there once: a repeat count of 16
        // inserts 15 copies.
        for (int r = 1; r < kStretchRepeats[index % 3]; ++r)
            out.insert(out.begin() + at, stretch.begin(), stretch.end());
        return out;
    };
    return family;
}
} // namespace

// Finds class records and wide texts by their byte patterns and adds them to the state's fields.
// Narrow texts carry no mark and are not found. Fields the state already has take precedence over
// a find that overlaps them.
void AddArchiveMarks(SavedState& state)
{
    const Bytes& b = state.bytes;
    std::vector<Field> found;
    // Written as at + 6 < size rather than at < size - 6, which would wrap for a state shorter
    // than six bytes. It also makes b[at + 6] below a valid read.
    for (size_t at = 0; at + 6 < b.size(); ++at)
    {
        // A class record: 0xFFFF, schema, a name of 2 to 64 name characters starting with C.
        const size_t nameLength = size_t(GetLe(b, at + 4, 2));
        // The tests run from left to right: the record must be known to fit in the buffer before
        // all_of walks over its name.
        if (GetLe(b, at, 2) == 0xFFFF && nameLength >= 2 && nameLength <= 64 && at + 6 + nameLength <= b.size() &&
            b[at + 6] == 'C' && std::all_of(b.begin() + at + 6, b.begin() + at + 6 + nameLength, IsClassNameChar))
        {
            found.push_back({at, 6 + nameLength, kFieldClass});
            // Together with the loop's own ++at this steps over the whole record. A name of 7
            // characters makes a record of 13 bytes, 12 skipped here and one by the loop.
            at += 5 + nameLength;
            continue;
        }
        Text text;
        if (b[at] == 0xFF && GetLe(b, at + 1, 2) == 0xFFFE && ReadText(b, at, b.size(), text))
        {
            // Covers mark, length and characters. At offset 100, FF FE FF 03 and three wide
            // characters give charsAt = 104, and 104 + 6 - 100 = 10 bytes.
            const size_t size = text.charsAt + size_t(text.length) * 2 - at;
            found.push_back({at, size, kFieldString});
            at += size - 1;
        }
    }
    for (const Field& f : found)
    {
        // Ranges are half open, so a field that begins where another ends does not overlap it.
        // Overlapping fields would have their bytes changed under two different kinds.
        const bool overlaps = std::any_of(state.fields.begin(), state.fields.end(),
                                          [&](const Field& g) { return f.at < g.at + g.size && g.at < f.at + f.size; });
        if (!overlaps)
            state.fields.push_back(f);
    }
    // Fields are brought into the order of their offsets because OrdinalOfKind and NthOfKind count
    // along this list.
    std::sort(state.fields.begin(), state.fields.end(), [](const Field& x, const Field& y) { return x.at < y.at; });
}

// Builds the families for saved states. At least one seed is needed: the whole set feeds the field
// and splice cases, while the boundary and blind cases use the first one only.
std::vector<CaseFamily> SavedStateFamilies(const std::vector<SavedState>& seeds)
{
    std::vector<CaseFamily> families;
    const std::vector<std::string> classNames = ClassNames(seeds);

    // Every field of every seed through each of its replacements.
    auto replaced = std::make_shared<std::vector<Bytes>>();
    for (const SavedState& s : seeds)
        for (const Field& f : s.fields)
            for (const Bytes& with : Replacements(s.bytes, f, classNames))
                replaced->push_back(Splice(s.bytes, f.at, f.size, with));
    // This list is built in full up front, because the number of replacements is not known until
    // they are made. The shared pointer lets copies of the function use one list.
    families.push_back({"field", replaced->size(), [replaced](size_t i) { return (*replaced)[i]; }});

    // Two states spliced: one's beginning up to a field, the other's rest from a field of the
    // same kind; and a field carried over from the other state into its place.
    struct Join
    {
        const SavedState *a, *b;
        size_t field;
        bool carry;
    };
    // A Join holds pointers into this copy of the seeds, so the splice function captures the copy
    // as well and keeps it alive. The vector must not be changed once the joins are made.
    auto kept = std::make_shared<std::vector<SavedState>>(seeds);
    auto joins = std::make_shared<std::vector<Join>>();
    for (const SavedState& a : *kept)
        for (const SavedState& b : *kept)
            if (&a != &b)
                for (size_t i = 0; i < a.fields.size(); ++i)
                    for (bool carry : {false, true})
                        joins->push_back({&a, &b, i, carry});
    families.push_back({"splice", joins->size(), [kept, joins](size_t i) {
                            const Join& j = (*joins)[i];
                            const Field& fa = j.a->fields[j.field];
                            // The partner is the field with the same ordinal among its kind,
                            // counted round. If the other state has no field of the kind, the case
                            // is the first state unchanged.
                            const Field* fb = NthOfKind(*j.b, fa.kind, OrdinalOfKind(*j.a, j.field));
                            if (!fb)
                                return j.a->bytes;
                            const Bytes& bb = j.b->bytes;
                            if (j.carry)
                                return Splice(j.a->bytes, fa.at, fa.size,
                                              Bytes(bb.begin() + fb->at, bb.begin() + fb->at + fb->size));
                            // The other state's part starts with the partner field itself, so the
                            // field at the seam comes from the second state along with everything
                            // after it.
                            Bytes out(j.a->bytes.begin(), j.a->bytes.begin() + fa.at);
                            out.insert(out.end(), bb.begin() + fb->at, bb.end());
                            return out;
                        }});

    // Cut before each field, the field left out, and the field written twice.
    const SavedState first = seeds[0];
    families.push_back({"boundary", first.fields.size() * 3, [first](size_t i) {
                            const Field& f = first.fields[i / 3];
                            if (i % 3 == 0)
                                return Bytes(first.bytes.begin(), first.bytes.begin() + f.at);
                            if (i % 3 == 1)
                                return Splice(first.bytes, f.at, f.size, Bytes());
                            Bytes twice(first.bytes.begin() + f.at, first.bytes.begin() + f.at + f.size);
                            twice.insert(twice.end(), twice.begin(), twice.end());
                            return Splice(first.bytes, f.at, f.size, twice);
                        }});
    // The two states back to back.
    Bytes both = seeds[0].bytes;
    // With a single seed, front and back are the same state, and it simply follows itself.
    both.insert(both.end(), seeds.back().bytes.begin(), seeds.back().bytes.end());
    families.push_back({"pair", 1, [both](size_t) { return both; }, true});
    families.push_back(BlindFamily(seeds[0].bytes));
    return families;
}

// Cases for any text, blind to its structure: characters put in or over, cuts at every length,
// words inserted in repeats, and stretches repeated. The input must not be empty, since the
// stretch cases take a remainder by its length.
CaseFamily TextFamily(const std::string& input, std::vector<std::string> chars, std::vector<std::string> words)
{
    const size_t n = input.size();
    // Words are not tried at every position. A quarter of the combinations are used, at positions
    // drawn from the index: 100 characters and 8 words give 200 cases.
    const size_t charCases = n * chars.size(), tokenCases = n * words.size() / 4;
    CaseFamily family{"chars", charCases + n + tokenCases + kStretchCases, nullptr};
    family.make = [=](size_t index) {
        std::string out = input;
        if (index < charCases)
        {
            const std::string& c = chars[index % chars.size()];
            const size_t at = index / chars.size();
            if (index % 2)
                out.replace(at, 1, c);
            else
                out.insert(at, c);
            return FromString(out);
        }
        index -= charCases;
        if (index < n)
        {
            out.resize(index);
            return FromString(out);
        }
        index -= n;
        if (index < tokenCases)
        {
            unsigned seed = unsigned(index) * 104729u + 5u;
            // The remainder by n + 1 allows the position after the last character. The word
            // changes with every index and the repeat count after each full round of words, so
            // with 4 words indexes 4 to 7 use 31 repeats.
            out.insert(Next(seed) % (n + 1),
                       Repeat(words[index % words.size()], kTokenRepeats[(index / words.size()) % 3]));
            return FromString(out);
        }
        index -= tokenCases;
        unsigned seed = unsigned(index) * 7919u + 3u;
        const size_t at = Next(seed) % n;
        const size_t length = 1 + Next(seed) % std::min<size_t>(48, n - at);
        // One repeat fewer than the table says, because the stretch itself stays in the text.
        out.insert(at, Repeat(input.substr(at, length), kStretchRepeats[index % 3] - 1));
        return FromString(out);
    };
    return family;
}

// ---- Markup as a tree ------------------------------------------------------------------------

namespace
{
// A node owns its whole subtree, so copying one copies everything below it. MakeMarkup depends on
// this to change a tree without touching the parsed seed.
struct Node
{
    std::string tag; // empty for a text
    std::vector<std::pair<std::string, std::string>> attributes;
    std::vector<Node> children;
    std::string text;
};

// Reads our own well-formed seeds: elements, single-quoted attributes and texts.
size_t ParseNode(const std::string& s, size_t p, Node& node)
{
    // On entry p stands on the '<' of an element, and the return value is the position just after
    // it. Nothing is checked, so unclosed or malformed input must not be passed in.
    size_t end = p + 1;
    while (end < s.size() && s[end] != ' ' && s[end] != '>' && s[end] != '/')
        ++end;
    node.tag = s.substr(p + 1, end - p - 1);
    p = end;
    for (;;)
    {
        while (s[p] == ' ')
            ++p;
        // A self-closing element ends here, and the 2 steps over both characters of "/>".
        if (s[p] == '/')
            return p + 2;
        if (s[p] == '>')
            break;
        // eq + 2 skips the equals sign and the opening quote. In <a b='c'/> eq is 4 and the
        // closing quote is at 7, so the value is the one character at 6. Entities are kept as
        // written, not decoded.
        const size_t eq = s.find('=', p);
        const size_t close = s.find('\'', eq + 2);
        node.attributes.push_back({s.substr(p, eq - p), s.substr(eq + 2, close - eq - 2)});
        p = close + 1;
    }
    ++p;
    // Anything up to the next '<' becomes a text child, blanks and line breaks between elements
    // included. The closing tag's name is not compared with the opening one.
    while (s.compare(p, 2, "</") != 0)
    {
        Node child;
        if (s[p] == '<')
            p = ParseNode(s, p, child);
        else
        {
            const size_t lt = s.find('<', p);
            child.text = s.substr(p, lt - p);
            p = lt;
        }
        node.children.push_back(child);
    }
    return s.find('>', p) + 1;
}

// The reverse of ParseNode, except that an element without children comes out self-closing even if
// it had a closing tag. Text and values go out unescaped, so entities survive and a text may
// itself carry markup, which MarkupTextFamily uses.
void Write(const Node& node, std::string& out)
{
    if (node.tag.empty())
    {
        out += node.text;
        return;
    }
    out += "<" + node.tag;
    for (const auto& a : node.attributes)
        out += " " + a.first + "='" + a.second + "'";
    if (node.children.empty())
    {
        out += "/>";
        return;
    }
    out += ">";
    for (const Node& child : node.children)
        Write(child, out);
    out += "</" + node.tag + ">";
}

// Every node in document order, as the path of child indexes from the root.
void Paths(const Node& node, std::vector<size_t>& path, std::vector<std::vector<size_t>>& out)
{
    // The parent is recorded before its children, and the root's path is empty. Each push is
    // undone after the recursion, so path is back to its old value on return.
    out.push_back(path);
    for (size_t i = 0; i < node.children.size(); ++i)
    {
        path.push_back(i);
        Paths(node.children[i], path, out);
        path.pop_back();
    }
}

// The path must have been taken from a tree of the same shape. The reference holds only until a
// children vector above the node is changed.
Node& At(Node& root, const std::vector<size_t>& path)
{
    Node* n = &root;
    for (size_t i : path)
        n = &n->children[i];
    return *n;
}

// Tags that can take one another's place.
const std::vector<std::vector<std::string>> kTagKinds = {
    {"Bold", "Italic", "Underline", "Span", "Hyperlink"},
    {"StackPanel", "WrapPanel", "Canvas", "Grid"},
    {"Rectangle", "Ellipse"},
    {"Polygon", "Polyline"},
    {"CheckBox", "RadioButton", "Button"},
};
// Positions in kTagKinds, so the first two rows of that table cannot be reordered without changing
// these.
const size_t kInlineKind = 0, kPanelKind = 1;

int KindOf(const std::string& tag)
{
    for (size_t k = 0; k < kTagKinds.size(); ++k)
        if (std::find(kTagKinds[k].begin(), kTagKinds[k].end(), tag) != kTagKinds[k].end())
            return int(k);
    return -1;
}

bool IsPropertyElement(const Node& node)
{
    return node.tag.find('.') != std::string::npos;
}

// Whether an element can hold more children than one: panels, inline containers and collections.
bool HoldsMany(const Node& node)
{
    const int kind = KindOf(node.tag);
    return kind == int(kPanelKind) || kind == int(kInlineKind) || node.tag == "TextBlock" ||
           node.tag.find("Definitions") != std::string::npos || node.tag == "LinearGradientBrush";
}

// What a node from another seed must match to take this one's place: its kind, or its tag and,
// inside a property element, that element's tag. Resources are not carried (keys would clash).
std::string SpliceKey(const Node& node, const Node* parent)
{
    // An empty key means that the node is not carried, which covers texts too. Otherwise a Bold
    // gives "kind0", and a RowDefinition inside Grid.RowDefinitions gives
    // "Grid.RowDefinitions/RowDefinition", so it matches only in the same collection.
    if (node.tag.empty() || (parent && parent->tag.find(".Resources") != std::string::npos))
        return std::string();
    const std::string within = parent && IsPropertyElement(*parent) ? parent->tag + "/" : std::string();
    const int kind = KindOf(node.tag);
    return within + (kind >= 0 ? "kind" + std::to_string(kind) : node.tag);
}

// Values by the form of the one they replace: mostly values the attribute's type can hold, at its
// edges, and one that it cannot.
std::vector<std::string> MarkupValues(const std::string& value)
{
    // The value must not be empty, or find_first_not_of would report success and an empty value
    // would pass for a number.
    auto only = [&](const char* chars) {
        return !value.empty() && value.find_first_not_of(chars) == std::string::npos;
    };
    // Plain numbers are tested before lists, because the list's character set contains all of
    // theirs and would catch them first.
    if (only("-0123456789."))
        return {"0", "-1", "1e308", "-1e308", "2147483647", "-2147483648", "99999", "0.0000001", "1e-308", "NaN"};
    if (only("-0123456789., "))
        return {"0,0,0,0",  "-1,-1,-1,-1",           "99999,99999,99999,99999",       "1e308,0,1e308,0",
                "1",        "2147483647,2147483647", "0,0 2147483647,0 0,2147483647", "-2147483648,-2147483648 5,5",
                "1,2,3,4,5"};
    if (value == "Auto" || value == "*")
        return {"Auto", "*", "0*", "99999*", "1e308*", "0", "99999", "-1"};
    if (value == "True" || value == "False")
        return {"True", "False", "x"};
    // An empty value gets this far. Reading value[0] of an empty std::string gives a null
    // character, so it passes the remaining tests and takes the free text values at the end.
    if (value[0] == '{')
        return {"{StaticResource nothing}", "{x:Static SystemColors.WindowBrush}", "Red"};
    // Colour names have to come before the next test, which would take any short capitalised word
    // for an enumeration.
    if (value == "Red" || value == "Blue" || value == "Black" || value == "Gray" || value == "White" ||
        value == "Green" || value == "LightBlue")
        return {"#FF00FF00", "#F0F", "Transparent", "#00000000", "#80FFFFFF", "#GGG"};
    if (value[0] >= 'A' && value[0] <= 'Z' && value.find(' ') == std::string::npos && value.size() < 16)
        return {value, "x"}; // an enumeration
    return {"", Repeat("word ", 2000), "&amp;&#65;&#x10FFFF;", "&#0;x", Repeat("W", 70000)};
}

// One change to one node, kept as a small record and carried out by MakeMarkup only when the case
// is asked for. The path leads to the node inside the tree of the given seed.
struct MarkupCase
{
    size_t seed;
    std::vector<size_t> path;
    int what;     // see MakeMarkup
    size_t index; // attribute, value, tag or carried node
};

const int kNodeRepeats[] = {2, 31, 120};

// Every element of a tree with its parent and its splice key.
struct Place
{
    const Node* node;
    const Node* parent;
    std::string key;
};

void Places(const Node& node, const Node* parent, std::vector<Place>& out)
{
    out.push_back({&node, parent, SpliceKey(node, parent)});
    for (const Node& child : node.children)
        Places(child, &node, out);
}

// Applies one recorded change to a copy of its seed's tree and writes the result. The indexes in c
// are used unchecked, so a case must come from the same roots and the same value tables that
// MarkupFamilies counted.
std::string MakeMarkup(const std::vector<Node>& roots, const MarkupCase& c)
{
    Node root = roots[c.seed];
    Node& node = At(root, c.path);
    // The parent's path is the node's without its last step. The root has no parent, and the cases
    // that go through parent are not recorded for it.
    Node* parent = c.path.empty() ? nullptr : &At(root, std::vector<size_t>(c.path.begin(), c.path.end() - 1));
    const size_t self = c.path.empty() ? 0 : c.path.back();
    switch (c.what)
    {
    case 0: { // an attribute's value
        // The index packs two numbers: 203 is attribute 2 with value 3. This holds as long as no
        // list from MarkupValues reaches 100 entries.
        auto& attribute = node.attributes[c.index / 100];
        attribute.second = MarkupValues(attribute.second)[c.index % 100];
        break;
    }
    case 1: // an attribute left out
        node.attributes.erase(node.attributes.begin() + c.index);
        break;
    case 2: // the node left out
        parent->children.erase(parent->children.begin() + self);
        break;
    case 3: { // the node repeated 2, 31 or 120 times
        // The copy is needed because node lies inside the vector being inserted into, and growing
        // that vector moves or frees it. One fewer than the table says is added, as the node
        // itself stays.
        const Node copy = node;
        parent->children.insert(parent->children.begin() + self, size_t(kNodeRepeats[c.index] - 1), copy);
        break;
    }
    case 4: { // nested in itself, 2, 31 or 120 deep
        for (int level = 1; level < kNodeRepeats[c.index]; ++level)
        {
            // Each round wraps the node in a copy of itself that has it as the only child, so the
            // original children remain in the innermost one alone. A table value of 2 makes one
            // round and a depth of 2.
            Node outer = node;
            outer.children = {node};
            node = outer;
        }
        break;
    }
    case 5: // another tag of its kind
        node.tag = kTagKinds[size_t(KindOf(node.tag))][c.index];
        break;
    case 6: { // a text: long, empty, entities
        const std::string texts[] = {Repeat("word ", 2000), "", "&amp;&lt;&#65;&#x10FFFF;&#0;", Repeat("x", 70000)};
        node.text = texts[c.index];
        break;
    }
    case 7:
    case 8: { // a node of the same key from another seed in its place (7) or beside it (8)
        // The index holds the other seed in its thousands and the match in the rest: 1002 is the
        // third match in the seed two after this one. With fewer matches than that, the number
        // wraps round.
        const Node& other = roots[(c.seed + 1 + c.index / 1000) % roots.size()];
        const std::string key = SpliceKey(node, parent);
        std::vector<Place> places;
        Places(other, nullptr, places);
        std::vector<const Node*> same;
        for (const Place& place : places)
            if (!key.empty() && place.key == key)
                same.push_back(place.node);
        if (same.empty())
            break;
        const Node carried = *same[(c.index % 1000) % same.size()];
        if (c.what == 7)
            node = carried;
        else
            parent->children.insert(parent->children.begin() + self + 1, carried);
        break;
    }
    }
    std::string out;
    Write(root, out);
    return out;
}
} // namespace

// Parses the seeds once and records the possible changes in three lists, for values, shapes and
// carried nodes. The functions share the trees and lists, and a case is written out only when its
// index is called.
std::vector<CaseFamily> MarkupFamilies(const std::vector<std::string>& seeds)
{
    auto roots = std::make_shared<std::vector<Node>>();
    for (const std::string& s : seeds)
    {
        roots->push_back(Node());
        ParseNode(s, 0, roots->back());
    }
    auto values = std::make_shared<std::vector<MarkupCase>>();
    auto shapes = std::make_shared<std::vector<MarkupCase>>();
    auto carried = std::make_shared<std::vector<MarkupCase>>();
    for (size_t seed = 0; seed < roots->size(); ++seed)
    {
        std::vector<std::vector<size_t>> paths;
        std::vector<size_t> path;
        Paths((*roots)[seed], path, paths);
        for (const auto& p : paths)
        {
            const Node& node = At((*roots)[seed], p);
            const Node* parent = p.empty() ? nullptr : &At((*roots)[seed], std::vector<size_t>(p.begin(), p.end() - 1));
            for (size_t a = 0; a < node.attributes.size(); ++a)
            {
                // The loop takes its bound from the same MarkupValues call that MakeMarkup repeats
                // later, so that function must give the same list for the same value.
                for (size_t v = 0; v < MarkupValues(node.attributes[a].second).size(); ++v)
                    values->push_back({seed, p, 0, a * 100 + v});
                shapes->push_back({seed, p, 1, a});
            }
            if (node.tag.empty())
            {
                for (size_t t = 0; t < 4; ++t)
                    shapes->push_back({seed, p, 6, t});
                continue;
            }
            // The changes below remove, repeat or sit beside a node through its parent, which the
            // root lacks. Its attributes were already handled above.
            if (p.empty())
                continue;
            shapes->push_back({seed, p, 2, 0});
            const int kind = KindOf(node.tag);
            for (size_t r = 0; r < 3; ++r)
            {
                // Repeating a node is recorded only where the parent can hold several children, so
                // that the case is not just one child too many.
                if (HoldsMany(*parent))
                    shapes->push_back({seed, p, 3, r});
                if (kind == int(kPanelKind) || kind == int(kInlineKind) || node.tag == "Border")
                    shapes->push_back({seed, p, 4, r});
            }
            if (kind >= 0)
                for (size_t t = 0; t < kTagKinds[size_t(kind)].size(); ++t)
                    if (kTagKinds[size_t(kind)][t] != node.tag)
                        shapes->push_back({seed, p, 5, t});
            const std::string key = SpliceKey(node, parent);
            if (key.empty())
                continue;
            // Stops one short of the number of seeds, so the sum modulo that number does not come
            // back to this seed. With three seeds and seed 1, other = 0 gives seed 2 and other = 1
            // gives seed 0.
            for (size_t other = 0; other + 1 < roots->size(); ++other)
                for (size_t pick = 0; pick < 3; ++pick)
                {
                    std::vector<Place> places;
                    Places((*roots)[(seed + 1 + other) % roots->size()], nullptr, places);
                    // Without a match in that seed no pick can succeed, so the loop over picks
                    // ends and the next seed is tried.
                    if (std::none_of(places.begin(), places.end(), [&](const Place& x) { return x.key == key; }))
                        break;
                    carried->push_back({seed, p, 7, other * 1000 + pick});
                    if (HoldsMany(*parent))
                        carried->push_back({seed, p, 8, other * 1000 + pick});
                }
        }
    }
    std::vector<CaseFamily> families;
    for (auto list :
         {std::make_pair("value", values), std::make_pair("shape", shapes), std::make_pair("splice", carried)})
    {
        auto cases = list.second;
        families.push_back({list.first, cases->size(),
                            [roots, cases](size_t i) { return FromString(MakeMarkup(*roots, (*cases)[i])); }});
    }
    return families;
}

namespace
{
// Where a piece of markup may go into a seed and stay well formed.
struct MarkupSpot
{
    std::vector<size_t> path; // the element (or text) it goes into
    size_t at;                // the child index (elements), the character (texts)
};

// Elements put between the children of an element that holds many, by the kind it holds.
const std::vector<std::string> kInlineWords = {"<Span>x</Span>", "<LineBreak/>", "<Bold>b</Bold>",
                                               "<Italic><Underline>u</Underline></Italic>"};
// Must keep as many entries as kInlineWords, because MarkupTextFamily uses this list's size to
// index both.
const std::vector<std::string> kPanelWords = {"<Border/>", "<TextBlock Text='t'/>", "<Grid/>",
                                              "<Border Padding='1'><TextBlock>b</TextBlock></Border>"};
// Characters put into or over a text's characters, as markup writes them.
const std::vector<std::string> kTextCharacters = {"&lt;", "&gt;", "/",     "'",     "=",
                                                  "{",    "}",    "&amp;", "&#65;", "&#x10FFFF;"};
// Attributes put into a start tag that has none of that name.
const std::vector<std::pair<std::string, std::string>> kAddedAttributes = {
    {"FontSize", "99999"}, {"Width", "-1"}, {"Margin", "1,2,3,4,5"}};

bool IsInline(const Node& node)
{
    return KindOf(node.tag) == int(kInlineKind) || node.tag == "TextBlock";
}

// The seed cut at a character outside its tags, with the elements open there closed.
std::string ClosedCut(const std::string& seed, size_t cut)
{
    // A stack of the elements still open at the cut: a closing tag removes the last, a
    // self-closing tag adds nothing. The scan takes the first '>' as the end of a tag, so
    // attribute values must not contain one.
    std::vector<std::string> open;
    for (size_t p = seed.find('<'); p != std::string::npos && p < cut; p = seed.find('<', p + 1))
    {
        const size_t end = seed.find('>', p);
        if (seed[p + 1] == '/')
            open.pop_back();
        else if (seed[end - 1] != '/')
            open.push_back(seed.substr(p + 1, seed.find_first_of(" />", p + 1) - p - 1));
        p = end;
    }
    std::string out = seed.substr(0, cut);
    // Closes the innermost element first. The decrement inside the condition lets the unsigned
    // index reach 0 without wrapping. For <a><b>x cut after the x, this adds </b></a>.
    for (size_t i = open.size(); i-- > 0;)
        out += "</" + open[i] + ">";
    return out;
}
} // namespace

// Mixes changes placed with knowledge of the tree with a share of cases from another family. That
// family's function is copied, so tokenizer itself need not outlive the call.
CaseFamily MarkupTextFamily(const std::string& seed, const CaseFamily& tokenizer, size_t tokenizerShare)
{
    auto root = std::make_shared<Node>();
    ParseNode(seed, 0, *root);
    // The places: each text's characters, each gap between the children of an element holding
    // many (not a property element), each element's start tag, each cut outside the tags.
    auto texts = std::make_shared<std::vector<MarkupSpot>>();
    auto gaps = std::make_shared<std::vector<MarkupSpot>>();
    auto tags = std::make_shared<std::vector<MarkupSpot>>();
    std::vector<std::vector<size_t>> paths;
    std::vector<size_t> path;
    Paths(*root, path, paths);
    for (const auto& p : paths)
    {
        const Node& node = At(*root, p);
        if (node.tag.empty())
        {
            // The bound includes the text's size, so a place after its last character is counted
            // as well.
            for (size_t at = 0; at <= node.text.size(); ++at)
                texts->push_back({p, at});
            continue;
        }
        if (IsPropertyElement(node) || node.tag == "Style" || node.tag == "Setter")
            continue;
        tags->push_back({p, 0});
        if (HoldsMany(node) && node.tag != "LinearGradientBrush")
            for (size_t at = 0; at <= node.children.size(); ++at)
                gaps->push_back({p, at});
    }
    auto cuts = std::make_shared<std::vector<size_t>>();
    // A position counts as a cut when it is outside the tags or on a '<', which means just before
    // one. The flag is set before the test and cleared after it, so a '>' is left out: <a>x</a>
    // gives 0, 3 and 4.
    for (size_t p = 0, inTag = 0; p < seed.size(); ++p)
    {
        inTag = seed[p] == '<' ? 1 : inTag;
        if (!inTag || seed[p] == '<')
            cuts->push_back(p);
        inTag = seed[p] == '>' ? 0 : inTag;
    }
    // A text place has two cases per character, put over or put in, and a gap has three repeat
    // counts per word. The function below takes the groups in the order of these sums.
    const size_t textCases = texts->size() * kTextCharacters.size() * 2;
    const size_t gapCases = gaps->size() * kPanelWords.size() * 3;
    const size_t tagCases = tags->size() * kAddedAttributes.size();
    const size_t wellFormed = textCases + gapCases + tagCases + cuts->size();
    CaseFamily family{"chars", wellFormed + tokenizerShare, nullptr};
    auto make = tokenizer.make;
    const size_t tokenizerCount = tokenizer.count;
    family.make = [=](size_t index) {
        // Spreads the share evenly over the other family: with 1000 cases and a share of 100 it
        // takes cases 0, 10, 20 and so on. With a share of 0 no index gets here, so there is no
        // division by zero.
        if (index >= wellFormed)
            return make((index - wellFormed) * tokenizerCount / tokenizerShare);
        Node copy = *root;
        if (index < textCases)
        {
            // Index 47 with ten characters is place 47 / 20 = 2 and character 23 % 10 = 3, and
            // being odd it overwrites.
            const MarkupSpot& spot = (*texts)[index / (kTextCharacters.size() * 2)];
            const std::string& c = kTextCharacters[index / 2 % kTextCharacters.size()];
            std::string& text = At(copy, spot.path).text;
            // After the last character there is nothing to overwrite, so both cases of that place
            // insert.
            if (index % 2 && spot.at < text.size())
                text.replace(spot.at, 1, c);
            else
                text.insert(spot.at, c);
        }
        else if ((index -= textCases) < gapCases)
        {
            // The subtraction in the branch condition has already made the index relative to this
            // group. The later branches subtract in the same way, so their order cannot be
            // changed.
            const MarkupSpot& spot = (*gaps)[index / (kPanelWords.size() * 3)];
            Node& node = At(copy, spot.path);
            const std::string& word = (IsInline(node) ? kInlineWords : kPanelWords)[index / 3 % kPanelWords.size()];
            Node inserted;
            // The repeated markup goes in as the text of one node. Write puts texts out unescaped,
            // so it appears as real elements without being parsed.
            inserted.text = Repeat(word, kTokenRepeats[index % 3]);
            node.children.insert(node.children.begin() + spot.at, inserted);
        }
        else if ((index -= gapCases) < tagCases)
        {
            Node& node = At(copy, (*tags)[index / kAddedAttributes.size()].path);
            const auto& attribute = kAddedAttributes[index % kAddedAttributes.size()];
            // A second attribute of the same name would make the markup ill formed. If the name is
            // already there, the case is the seed unchanged.
            if (std::none_of(node.attributes.begin(), node.attributes.end(),
                             [&](const auto& a) { return a.first == attribute.first; }))
                node.attributes.push_back(attribute);
        }
        else
            return FromString(ClosedCut(seed, (*cuts)[index - tagCases]));
        std::string out;
        Write(copy, out);
        return FromString(out);
    };
    return family;
}

// ---- Skins as lines --------------------------------------------------------------------------

namespace
{
// Splits at line feeds and drops a carriage return before them, so both line endings give the same
// list. A final line break adds no empty line.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t p = 0;
    while (p < text.size())
    {
        size_t end = text.find('\n', p);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(p, end - p);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
        p = end + 1;
    }
    return lines;
}

// Ends every line with a carriage return and line feed, the last included, so a skin may come out
// with other line endings than it had even where no line was changed.
std::string Join(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& l : lines)
        out += l + "\r\n";
    return out;
}

// Values by the form of the one they replace.
std::vector<std::string> HostileValues(const std::string& value)
{
    // A comma alone makes the value a list, and that is tested first because the number test also
    // accepts commas.
    const bool list = value.find(',') != std::string::npos;
    const bool number = !value.empty() && value.find_first_not_of("0123456789 -,") == std::string::npos;
    if (list)
        return {"-1, -1, -1, -1",
                "0, 0, 0, 0",
                "2147483647, 2147483647, 2147483647, 2147483647",
                "-2147483648, 0, 0, 0",
                "4294967296, 1, 1, 1",
                "99999, 99999, 0, 0",
                "5",
                "1, 2, 3, 4, 5, 6",
                ",,,",
                "30, 30, 30, 30",
                "",
                "-5, 40, -5, 40"};
    if (number)
        return {"-1",   "0",    "2147483647", "-2147483648", "4294967296", "99999", "1023",
                "1024", "1025", "",           "0x10",        "1e9"};
    if (value.find(".bmp") != std::string::npos || value.find(".png") != std::string::npos)
        return {"",
                "missing.bmp",
                "..\\..\\..\\x.bmp",
                Repeat("L", 300) + ".bmp",
                "NormalBlue.ini",
                "NormalBlue\\",
                "C:\\windows\\win.ini"};
    if (value.find(' ') != std::string::npos && value.find_first_not_of("0123456789 ") == std::string::npos)
        return {"256 -1 300", "0 0", "1 2 3 4", "x y z", "-2147483648 0 0", ""};
    return {"", "maybe", Repeat("W", 4096), "@nothing", "=", "[x]", "\x01\x7f"};
}

// One change to one line of a skin. For kinds 0 and 4 the index selects the value or the other
// skin's section; the rest do not read it.
struct SkinCase
{
    size_t seed, line;
    int what; // 0 value, 1 line left out, 2 line doubled, 3 section carried, 4 cut and joined
    size_t index;
};

std::string MakeSkin(const std::vector<std::vector<std::string>>& skins, const SkinCase& c)
{
    std::vector<std::string> lines = skins[c.seed];
    std::string& line = lines[c.line];
    switch (c.what)
    {
    case 0: {
        // Here the value starts two characters after the first '=', while SkinFamilies starts
        // three after " = ". In "Top = 5" both give offset 6, and they must agree, since the index
        // was counted on that value's list.
        const size_t eq = line.find('=');
        line = line.substr(0, eq + 1) + " " + HostileValues(line.substr(eq + 2))[c.index];
        break;
    }
    case 1:
        lines.erase(lines.begin() + c.line);
        break;
    case 2:
        lines.insert(lines.begin() + c.line, line);
        break;
    case 3: { // the other skin's section of that name in place of this one's
        const std::vector<std::string>& other = skins[(c.seed + 1) % skins.size()];
        const auto from = std::find(other.begin(), other.end(), line);
        // A section runs from its header to the line before the next one that starts with '[', or
        // to the end of the skin.
        auto end = std::find_if(lines.begin() + c.line + 1, lines.end(),
                                [](const std::string& l) { return !l.empty() && l[0] == '['; });
        std::vector<std::string> section;
        // The test it == from lets the header itself through, since it starts with the '[' that
        // ends the loop. If the other skin lacks the section, nothing is collected and the case
        // just removes this one.
        for (auto it = from; it != other.end() && (it == from || it->empty() || (*it)[0] != '['); ++it)
            section.push_back(*it);
        if (from == other.end())
            section.clear();
        lines.erase(lines.begin() + c.line, end);
        lines.insert(lines.begin() + c.line, section.begin(), section.end());
        break;
    }
    case 4: { // this skin up to the section, the other from its c.index-th section on
        const std::vector<std::string>& other = skins[(c.seed + 1) % skins.size()];
        // n counts only headers, because the && stops before n++ on other lines. If the other skin
        // has too few sections, from stays at its end and the result is this skin cut short.
        size_t n = 0, from = other.size();
        for (size_t i = 0; i < other.size(); ++i)
            if (!other[i].empty() && other[i][0] == '[' && n++ == c.index)
            {
                from = i;
                break;
            }
        lines.resize(c.line);
        lines.insert(lines.end(), other.begin() + from, other.end());
        break;
    }
    }
    return Join(lines);
}
} // namespace

// Records the changes for each line of each skin. A line starting with '[' gives the two section
// cases, another line with " = " gives one case per replacement value, and any line that is not
// empty can also be dropped or doubled.
std::vector<CaseFamily> SkinFamilies(const std::vector<std::string>& seeds)
{
    auto skins = std::make_shared<std::vector<std::vector<std::string>>>();
    for (const std::string& s : seeds)
        skins->push_back(Lines(s));
    auto values = std::make_shared<std::vector<SkinCase>>();
    auto shapes = std::make_shared<std::vector<SkinCase>>();
    auto carried = std::make_shared<std::vector<SkinCase>>();
    for (size_t seed = 0; seed < skins->size(); ++seed)
    {
        size_t sections = 0;
        for (size_t i = 0; i < (*skins)[seed].size(); ++i)
        {
            const std::string& line = (*skins)[seed][i];
            const size_t eq = line.find(" = ");
            if (!line.empty() && line[0] == '[')
            {
                carried->push_back({seed, i, 3, 0});
                // Steps through the other skin's sections as 0, 7, 14, 21, 28, 35, 2 and so on. As
                // 7 and 40 share no factor, the first 40 sections each get a different number.
                carried->push_back({seed, i, 4, sections * 7 % 40});
                ++sections;
            }
            else if (eq != std::string::npos)
                for (size_t v = 0; v < HostileValues(line.substr(eq + 3)).size(); ++v)
                    values->push_back({seed, i, 0, v});
            if (!line.empty())
            {
                shapes->push_back({seed, i, 1, 0});
                shapes->push_back({seed, i, 2, 0});
            }
        }
    }
    std::vector<CaseFamily> families;
    for (auto list :
         {std::make_pair("value", values), std::make_pair("shape", shapes), std::make_pair("splice", carried)})
    {
        // A copy of the shared pointer for the function to capture, so the list lives as long as
        // its family does.
        auto cases = list.second;
        families.push_back({list.first, cases->size(),
                            [skins, cases](size_t i) { return FromString(MakeSkin(*skins, (*cases)[i])); }});
    }
    return families;
}

Bytes FromString(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// Zero or fewer times gives an empty string.
std::string Repeat(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}
