/*
 * kovrim_numlib.h: what Kovrim.dll expects of the host's math library, numlib.dll.
 *
 * Kovrim reads and writes numbers in the host's engineering notation ("4k7", "1.5m") through
 * two functions of a DLL that the host loads itself. A host that ships its own math library
 * implements these two exports; a host that calls them declares them from here. The kit's
 * stand-in, tools/numlib.dll, is one implementation (its notation is described in the kit's
 * README).
 */
#ifndef KOVRIM_NUMLIB_H
#define KOVRIM_NUMLIB_H

#include "kovrim.h"

/**
 * \file kovrim_numlib.h
 * \brief The host math library's two exports, as Kovrim.dll calls them.
 *
 * \par Finding the library
 * PElectro takes the handle of the first entry of the host's module list named "numlib.dll"
 * (any case). At every call of an export that converts numbers (TypeCompoVisual,
 * InitParCompo, CtlValCompo) Kovrim looks both functions up in that module by their plain
 * names, `StrKyvToFloat` and `StrToStrKyv` (GetProcAddress); it keeps no address from one
 * call to the next, never loads or frees the library, and reports a missing function to the
 * host window (errors 2, 5, 7 and 8) instead of calling it.
 *
 * \par How they are called
 * Both are stdcall: a library built with mingw-w64 exports them with `--kill-at` (or a .def
 * file naming `StrKyvToFloat@4` and `StrToStrKyv@8`); one built for the MSVC ABI with a .def
 * file line `StrKyvToFloat=_StrKyvToFloat@4` and `StrToStrKyv=_StrToStrKyv@8`. They are called
 * from the thread that called the export, while that export holds CompoLock (so they must not
 * wait for another thread that calls Kovrim), with the x87 control word 0x037F (every
 * exception masked, 64-bit precision, rounding to nearest) and an empty x87 register stack.
 * They leave the control word as they found it and return with the register stack empty but
 * for StrKyvToFloat's result.
 *
 * \par Faults
 * A structured exception raised inside either function during CtlValCompo is caught there:
 * the values text comes back unchanged (while slot 0 is read for the series check, the series
 * becomes "E24" instead). From InitParCompo and TypeCompoVisual it reaches the host as the
 * exception it is, with CompoLock free and the host's x87 state given back.
 *
 * \par The calls
 * | Export | Function | Text passed | What Kovrim does with the result |
 * |---|---|---|---|
 * | TypeCompoVisual | StrKyvToFloat | a copy of ParText slot 3 | rounded to a 32-bit integer, halves to even; NaN is refused with KOVRIM_E_CONVERT |
 * | InitParCompo | StrKyvToFloat | a copy of each of the 20 ParText fields, at most 16 characters and a null | rounded to a double into the element's values; NaN counts as 0.0 |
 * | CtlValCompo | StrToStrKyv, then StrKyvToFloat | one field of the values text in a buffer of 5000 units | non-zero from StrToStrKyv, NaN, or a value not above 0: the field's default text |
 * | CtlValCompo | StrKyvToFloat | slot 0, the resistance as the row above left it | NaN or below 1: the series is cleared; else the resistance is snapped to the series |
 * | CtlValCompo | StrToStrKyv | the snapped resistance with 15 significant digits and the user's decimal separator, capacity 5000 | not examined; the buffer is taken as it is |
 *
 * The flags of the values ("true", "false") reach the elements as what StrKyvToFloat makes of
 * them (the stand-in: 1 and 0; the elements read 1.0 as yes).
 */

#if defined(__LDBL_MANT_DIG__) && __LDBL_MANT_DIG__ == 64
/** The result of StrKyvToFloat: an 80-bit x87 value, returned in st(0). Here (mingw-w64)
 * `long double` is that type. */
typedef long double KovNumlibValue;
#else
/** The result of StrKyvToFloat: an 80-bit x87 value, returned in st(0). This compiler (MSVC
 * ABI) has no 80-bit type; a double is returned in st(0) too, exactly extended, so a library
 * built here returns a double, and a caller gets the value rounded to a double. */
typedef double KovNumlibValue;
#endif

#if defined(__cplusplus)
extern "C" {
#endif

#if defined(_WIN32) && !defined(_WIN64)
/**
 * \brief The value of a text in the host's notation.
 * \param Text in: a null-terminated UTF-16 text; read up to its null, never written.
 * \return its value; NaN (any NaN) when the text has none, such as a series name "E24" or
 *         an empty text. Removes 4 bytes.
 */
KovNumlibValue KOVRIM_STDCALL StrKyvToFloat(const wchar_t *Text);

/**
 * \brief Rewrites a number in place into the host's own form of it ("4700" becomes "4.7k").
 * \param Text     in/out: a null-terminated UTF-16 text in the caller's buffer.
 * \param Capacity the buffer's size in UTF-16 units, the null included.
 * \return 0 when the text was read and the buffer holds its rewritten form with a null (which
 *         StrKyvToFloat reads back to the same value); non-zero when the text has no value or
 *         its form does not fit (Kovrim then uses the field's default, and needs the buffer no
 *         more). Only the low 8 bits (AL) are examined. Removes 8 bytes.
 */
uint8_t KOVRIM_STDCALL StrToStrKyv(wchar_t *Text, int32_t Capacity);
#endif

/** StrKyvToFloat's type, for GetProcAddress (the same name in Kovrim.pas). */
typedef KovNumlibValue(KOVRIM_STDCALL *TStrKyvToFloat)(const wchar_t *Text);
/** StrToStrKyv's type, for GetProcAddress (the same name in Kovrim.pas). */
typedef uint8_t(KOVRIM_STDCALL *TStrToStrKyv)(wchar_t *Text, int32_t Capacity);

#if defined(__cplusplus)
} /* extern "C" */
#endif

#endif /* KOVRIM_NUMLIB_H */
