/*
 * kovrim.h: the binary interface between a circuit-simulation host and Kovrim.dll.
 *
 * Kovrim.dll is a 32-bit Windows plug-in that gives the host one family of components,
 * resistors, in six kinds. The host owns every record and array below; the DLL reads and
 * writes them in place, byte for byte, through nineteen stdcall exports. Every offset and
 * size here is asserted at compile time: a layout slip fails the build, not a host.
 *
 * Usable from C (C11) and C++. The records also compile on other platforms (the DLL's
 * Win32-free rules are built and fuzzed natively); the export prototypes exist only for
 * 32-bit Windows.
 */
#ifndef KOVRIM_H
#define KOVRIM_H

/** @name Version
 * The one source of Kovrim's version: the build reads these lines, and the DLL's version
 * resource and the version text of Identity ("V16.0") are made from them. The major version
 * changes with any change of the binary interface.
 * @{ */
#define KOVRIM_VERSION_MAJOR 16 /**< changes with any change of the binary interface */
#define KOVRIM_VERSION_MINOR 0  /**< new features that keep the interface */
#define KOVRIM_VERSION_PATCH 0  /**< mends only */
/** Turns its argument into a string literal, as written (used by KOVRIM_STRINGIFY). */
#define KOVRIM_STRINGIFY_(x) #x
/** Turns its argument into a string literal after expanding its macros. */
#define KOVRIM_STRINGIFY(x) KOVRIM_STRINGIFY_(x)
/** The version as text, "16.0.0". */
#define KOVRIM_VERSION_TEXT \
  KOVRIM_STRINGIFY(KOVRIM_VERSION_MAJOR.KOVRIM_VERSION_MINOR.KOVRIM_VERSION_PATCH)
/** @} */

/* The compiler's own headers only: stddef.h gives wchar_t, so a host built without a C
 * library (clang for i686-pc-windows-msvc with lld-link, say) compiles this header too. */
#include <stddef.h>
#include <stdint.h>

#if defined(__cplusplus)
#define KOVRIM_STATIC_ASSERT(cond, msg) static_assert(cond, msg)
typedef char16_t KovUtf16; /* one UTF-16 code unit; same size and layout as the C view */
extern "C" {
#else
#define KOVRIM_STATIC_ASSERT(cond, msg) _Static_assert(cond, msg)
typedef uint16_t KovUtf16;
#endif

#if defined(_WIN32) && !defined(_WIN64)
#define KOVRIM_STDCALL __stdcall
#else
#define KOVRIM_STDCALL
#endif

#define KOVRIM_ASSERT_FIELD(type, field, offset) \
  KOVRIM_STATIC_ASSERT(offsetof(type, field) == (offset), #type "." #field " must sit at offset " #offset)
#define KOVRIM_ASSERT_SIZE(type, size) \
  KOVRIM_STATIC_ASSERT(sizeof(type) == (size), #type " must be " #size " bytes")

/**
 * \file kovrim.h
 * \brief The records, constants and nineteen exports of Kovrim.dll.
 *
 * Every export is stdcall with fixed 32-bit argument slots and removes exactly the bytes
 * its description names (the number in its decorated name, `_CalCompo@116`). Texts for the
 * host are null-terminated UTF-16 in the caller's buffers of `MaxLen` + 1 units. Handles
 * (windows, bitmaps) are `void *` in the exports' arguments, as Win32's HWND and HBITMAP
 * are; a record holds one as a `uint32_t` (TModuleEntry.ModHandle), so that the records keep
 * their layout on every platform. Language arguments carry a Windows primary language
 * identifier (9 English, 12 French, 13 Hebrew, 1 Arabic, ...: 13 languages) in their low 16
 * bits; an export that takes one stores it for later calls, and an unsupported code becomes
 * 9 (English) at the next text fetched.
 *
 * \par Refusals
 * A bad argument (an index outside a host array, an empty array, a length below the
 * minimum, a 16-bit counter that would pass 65535, a setting that is no integer) is refused
 * with a structured exception, one of the KOVRIM_E_ codes (\ref KOVRIM_E_RANGE), raised to
 * the caller after the DLL has left CompoLock, freed its buffers and given back the caller's
 * x87 state. Nothing is written after the point of refusal; what an export wrote before it
 * stays written (each export says what that is). The host guide shows how MSVC, Free
 * Pascal or Delphi, and MinGW hosts catch one.
 *
 * \par CompoLock and threads
 * Any thread may call any export, several at once. One critical section, CompoLock,
 * serialises the exports that touch the module's process-wide values (host window,
 * language, math library); each export says whether it takes it. A fault passing through a
 * call (a bad buffer address, an exception raised by the host's own window procedure or
 * math library) reaches the host as the exception it is, and leaves CompoLock free and the
 * host's x87 state (control word, flags, empty register stack) as it was.
 *
 * \par Error reports
 * Eight conditions (a missing math-library function, an element kind the module does not
 * calculate, ...) are reported to the host window, never refused: see \ref KOVRIM_MSG_BUFFER.
 * Reports (1029, 1028, 1030) are sent with SendMessageW from the calling thread after
 * CompoLock is left and the host's x87 state is back, before the export returns; the export
 * then returns its error result.
 *
 * \par Loading and unloading
 * The module starts no thread and installs no hook or window class. Its exports may be
 * called from another DLL's DllMain, under the loader lock: at process attach, at the detach
 * of an unload and at the end of the process (a report from there waits for the window's
 * thread like any report, so that thread must not be waiting for the loader lock). FreeLibrary
 * is safe, from any thread, once every export call (with its report) has returned; while
 * another thread is inside an export, unloading takes the code from under it and is the
 * host's fault, as with any DLL. The next load starts afresh (bind again with PElectro). What
 * outlives an unload is the table of the reports' turns: from the first report on, a small
 * section of the paging file named Local\\KovrimReportTurns-PID-... stays mapped for the rest
 * of the process, so that later loads and copies find it. A copy of the DLL loaded under
 * another name is a module of its own (its own binding, language and CompoLock); the reports
 * of all copies to one window still take turns.
 *
 * \par Stack
 * Every export but RInCompo and GetTypOp first touches the 32 KiB of stack below its entry:
 * on a thread with less left, the host's own stack-overflow exception (0xC00000FD) is raised
 * there, before CompoLock, the x87 state or any allocation is touched.
 *
 * \par Floating point
 * The host's x87 control word is left as it was, also when the host runs with exceptions
 * unmasked (0x1332 in C, $1372 in Pascal), and the host's window procedure runs under the
 * host's control word and flags during a report: the module's own arithmetic runs in 64-bit
 * precision with every exception masked, so degenerate parameters give infinities or NaNs
 * in the host's records, never a fault. A host with exceptions unmasked looks at such a
 * result by its bits before it computes with it.
 */

#pragma pack(push, 1)

/**
 * \brief The 8 bytes before element 0 of a host array.
 *
 * The host keeps an array as a variable holding the address of element 0, or null when the
 * array is empty (the layout of a Delphi dynamic array). Exports receive most arrays by
 * reference: the address of that variable, a `T **`; InitParCompo's caller-supplied values
 * by value, a `double *` to element 0. Kovrim never resizes, reallocates or frees a host
 * array, and tests every index against Count before use: a negative index, one at or
 * beyond the count, or any index into an empty array is refused with KOVRIM_E_RANGE.
 *
 * \code
 * struct { TKovArrayHeader h; TCompoRec items[2]; } block = {{1, 2}};
 * TCompoRec *compos = block.items;   // the host's array variable
 * MakeCompo(0, 1, &compos, 0, 0, 0, 9);
 * \endcode
 */
typedef struct TKovArrayHeader {
  int32_t RefCount; /**< the host's; touched only for InitParCompo's Values, and restored */
  int32_t Count;    /**< number of elements that follow */
} TKovArrayHeader;
KOVRIM_ASSERT_SIZE(TKovArrayHeader, 8);
KOVRIM_ASSERT_FIELD(TKovArrayHeader, RefCount, 0);
KOVRIM_ASSERT_FIELD(TKovArrayHeader, Count, 4);

/**
 * \brief An 80-bit x87 extended value as the host stores it (Pascal's `Extended`).
 *
 * 64-bit significand, then the sign-and-exponent word; little-endian. The simulation arrays
 * (voltages, currents, temperatures) pack these at a stride of 10 bytes. With MinGW,
 * `long double` is this type: `memcpy(&v, e.Bytes, 10)`; MSVC has no 80-bit type.
 */
typedef struct TExtended {
  uint8_t Bytes[10]; /**< the value */
} TExtended;
KOVRIM_ASSERT_SIZE(TExtended, 10);

/** \brief An extended value passed by value: the 10 bytes in a 12-byte stdcall slot. */
typedef struct TExtendedSlot {
  uint8_t Bytes[10]; /**< the value */
  uint8_t Pad[2]; /**< not read */
} TExtendedSlot;
KOVRIM_ASSERT_SIZE(TExtendedSlot, 12);

/** \brief Resistor kinds: the values of TCompoRec.Kind; catalogue items 1 to 6. */
enum {
  rkStandard = 0,      /**< standard resistor: temperature coefficient, Newton heating */
  rkVariable = 1,      /**< variable resistor: a setting in percent, three connection points */
  rkPotentiometer = 2, /**< potentiometer: two chains, six connection points */
  rkThermistor = 3,    /**< thermistor: B law, steady-state self-heating */
  rkVaristor = 4,      /**< varistor: I = K V^n */
  rkTimeVariable = 5   /**< resistor variable in time: a ramp between 1 ohm and R */
};

/**
 * \brief Circuit-element kinds: the values of TElemRec.ElemKind that InitParCompo writes.
 *
 * CalCompo and CalOpera calculate kinds 0, 3, 4 and 5; the chain elements (23) are the
 * host's to solve as plain resistors (CalCompo reports error 10 or 11 for them).
 */
enum {
  KOVRIM_ELEM_STANDARD = 0,      /**< of a standard resistor */
  KOVRIM_ELEM_THERMISTOR = 3,    /**< of a thermistor */
  KOVRIM_ELEM_VARISTOR = 4,      /**< of a varistor */
  KOVRIM_ELEM_TIME_VARIABLE = 5, /**< of a resistor variable in time */
  KOVRIM_ELEM_CHAIN = 23 /**< one half of a chain of a variable resistor or potentiometer */
};
/** \brief ElemCode of the chain elements (kind 23), in place of the instance's CompoCode. */
#define KOVRIM_CHAIN_ELEM_CODE 780174372u /**< 0x2E808424 */

/** \brief CalCompo's modes (the low 16 bits of its Mode), and the status its steps write. */
enum {
  KOVRIM_MODE_CURRENT_VOLTAGE = 1, /**< the current by the law (0.001 scale); OutValue := V */
  KOVRIM_MODE_CURRENT = 2,         /**< the current by the law (0.001 scale); OutValue := I */
  KOVRIM_MODE_ZERO_A = 3,          /**< OutValue := +0.0 */
  KOVRIM_MODE_ZERO_B = 4,          /**< OutValue := +0.0 */
  KOVRIM_MODE_STEP = 5,            /**< current (0.000001 scale), power, message, heating */
  KOVRIM_MODE_STATUS = 6,          /**< StepStatus := 4 only */
  KOVRIM_STEP_STATUS_DONE = 4      /**< what modes 5 and 6 write into StepStatus */
};

/**
 * \brief One entry of TCompoRec.Points: where a wire meets the symbol.
 * Byte offsets: X 0, Y 2, Flag 11.
 */
typedef struct TConnectionPoint {
  int16_t X;             /**< pixels from the symbol's left edge */
  int16_t Y;             /**< pixels from the symbol's top edge */
  uint8_t HostBytes[7];  /**< entry bytes 4 to 10: the host's, never written */
  uint8_t Flag;          /**< written 0 */
} TConnectionPoint;
KOVRIM_ASSERT_SIZE(TConnectionPoint, 12);
KOVRIM_ASSERT_FIELD(TConnectionPoint, X, 0);
KOVRIM_ASSERT_FIELD(TConnectionPoint, Y, 2);
KOVRIM_ASSERT_FIELD(TConnectionPoint, HostBytes, 4);
KOVRIM_ASSERT_FIELD(TConnectionPoint, Flag, 11);

#define KOVRIM_MAX_POINTS 6       /**< Kovrim writes at most six connection points */
#define KOVRIM_PARTEXT_FIELDS 20  /**< parameter texts of an instance, one per slot */
#define KOVRIM_PARTEXT_CHARS 16   /**< a field holds at most 15 characters and a null */

/**
 * \brief The host's component instance (6680 bytes); the host's component array holds these.
 *
 * The host sets CompoCode, Kind and Number and keeps the instance's parameter texts in
 * ParText, slot i in field i, in the order of the kind's descriptor (GetValCompo). MakeCompo
 * writes Name, SymWidth, SymHeight, PointCount and Points; no export writes anything else.
 *
 * Slots per kind (slot: quantity, default text). Every kind but 4: 0 resistance in ohm
 * "1k", 1 power rating in W "0" (0: never destroyed), 2 E-series "E24" (E3 to E192, or
 * empty: no snapping). Kinds 0 and 5: 3 temperature coefficient in ppm/degC, 4 cooling
 * surface in cm2, 5 thermal time constant in s, 6 Newton cooling coefficient (all "0");
 * kind 5 also 7 time span in s "5", 8 decreasing "false". Kinds 1 and 2: 3 setting in
 * percent "50", 4 logarithmic law "false". Kind 3: 3 B constant in K "2900", 4 thermal
 * resistance junction to case in degC/W "10". Kind 4: 0 geometry coefficient K "10",
 * 1 power rating "0", 2 nonlinearity exponent n "5".
 *
 * Byte offsets: CompoCode 0, Kind 4, Name 6, SymWidth 36, SymHeight 38, Number 44,
 * PointCount 50, Points 52 (12 bytes each), ParText 5666 (field i at 5666 + 32 i).
 */
typedef struct TCompoRec {
  uint32_t CompoCode;                    /**< the host's code; copied into the elements */
  uint16_t Kind;                         /**< rkStandard .. rkTimeVariable */
  KovUtf16 Name[10];                     /**< name prefix, null-padded ("Res") */
  uint8_t HostBytes26[10];               /**< the host's, never touched */
  uint16_t SymWidth;                     /**< symbol width, pixels */
  uint16_t SymHeight;                    /**< symbol height, pixels */
  uint8_t HostBytes40[4];                /**< the host's, never touched */
  uint16_t Number;                       /**< instance number, set by the host: one count
                                              across all kinds, since every kind is named
                                              "Res" */
  uint8_t HostBytes46[4];                /**< the host's, never touched */
  uint16_t PointCount;                   /**< connection points in use */
  TConnectionPoint Points[KOVRIM_MAX_POINTS]; /**< connection points 0 to PointCount - 1 */
  uint8_t HostBytes124[5542];            /**< further point entries and the host's data */
  KovUtf16 ParText[KOVRIM_PARTEXT_FIELDS][KOVRIM_PARTEXT_CHARS]; /**< parameter texts, slot i in field i */
  uint8_t HostBytes6306[374];            /**< the host's, never touched */
} TCompoRec;
KOVRIM_ASSERT_SIZE(TCompoRec, 6680);
KOVRIM_ASSERT_FIELD(TCompoRec, CompoCode, 0);
KOVRIM_ASSERT_FIELD(TCompoRec, Kind, 4);
KOVRIM_ASSERT_FIELD(TCompoRec, Name, 6);
KOVRIM_ASSERT_FIELD(TCompoRec, HostBytes26, 26);
KOVRIM_ASSERT_FIELD(TCompoRec, SymWidth, 36);
KOVRIM_ASSERT_FIELD(TCompoRec, SymHeight, 38);
KOVRIM_ASSERT_FIELD(TCompoRec, HostBytes40, 40);
KOVRIM_ASSERT_FIELD(TCompoRec, Number, 44);
KOVRIM_ASSERT_FIELD(TCompoRec, HostBytes46, 46);
KOVRIM_ASSERT_FIELD(TCompoRec, PointCount, 50);
KOVRIM_ASSERT_FIELD(TCompoRec, Points, 52);
KOVRIM_ASSERT_FIELD(TCompoRec, HostBytes124, 124);
KOVRIM_ASSERT_FIELD(TCompoRec, ParText, 5666);
KOVRIM_ASSERT_FIELD(TCompoRec, HostBytes6306, 6306);

/**
 * \brief The host's circuit element (152 bytes); written by InitParCompo, read by CalCompo
 * and CalOpera.
 *
 * ParVal by ElemKind, copied from the instance's values without scaling (percent stays
 * percent, ppm stays ppm):
 * - 0 standard: [0] R0 ohm (the resistance at the ambient temperature), [1] power rating W,
 *   [2] temperature coefficient a ppm/degC, [3] cooling surface S cm2, [4] time constant
 *   tau s, [5] Newton cooling coefficient h;
 * - 3 thermistor: [0] R0, [1] rating, [2] B constant K, [3] Rth degC/W;
 * - 4 varistor: [0] K, [1] rating, [2] n;
 * - 5 variable in time: as kind 0, then [6] time span Ts s, [7] decreasing (1.0 = yes);
 * - 23 chain: [0] nominal resistance, [1] rating, [2] setting in percent, [3] logarithmic
 *   law (1.0 = yes), [9] 0.0 in the first element of a chain, 1.0 in the second.
 *
 * Other entries are 0.0. Unnamed bytes (20-23, 31-35, 43, 48-71) are the host's and never
 * touched. Byte offsets: ElemCode 0, ElemKind 4, CompoIndex 8, ElemReserved 12,
 * ElemNumber 16, PinCount 18, LinkACode 24, LinkANumber 28, LinkAPin 30, LinkBCode 36,
 * LinkBNumber 40, LinkBPin 42, PointA 44, PointB 46, ParVal 72 (ParVal[j] at 72 + 8 j).
 */
typedef struct TElemRec {
  uint32_t ElemCode;       /**< instance's CompoCode, or KOVRIM_CHAIN_ELEM_CODE */
  uint16_t ElemKind;       /**< 0, 3, 4, 5 or 23 */
  uint8_t Pad6[2];         /**< not written */
  int32_t CompoIndex;      /**< owning instance in the component array and the temperature array */
  uint32_t ElemReserved;   /**< written 0 */
  uint16_t ElemNumber;     /**< running number from the host's element counter */
  uint16_t PinCount;       /**< always 2 */
  uint8_t HostBytes20[4];  /**< the host's, never touched */
  uint32_t LinkACode;      /**< link A, code part: the same as ElemCode */
  uint16_t LinkANumber;    /**< link A: element number (the chain's first, or itself) */
  uint8_t LinkAPin;        /**< always 1 */
  uint8_t HostBytes31[5];  /**< the host's, never touched */
  uint32_t LinkBCode;      /**< link B, code part: the same as ElemCode */
  uint16_t LinkBNumber;    /**< link B: element number (the chain's second, or itself) */
  uint8_t LinkBPin;        /**< always 0 */
  uint8_t HostByte43;      /**< the host's, never touched */
  int16_t PointA;          /**< connection point of terminal 0, or -1 for an inner junction */
  int16_t PointB;          /**< connection point of terminal 1 */
  uint8_t HostBytes48[24]; /**< the host's, never touched */
  double ParVal[10];       /**< element parameters; meaning per element kind */
} TElemRec;
KOVRIM_ASSERT_SIZE(TElemRec, 152);
KOVRIM_ASSERT_FIELD(TElemRec, ElemCode, 0);
KOVRIM_ASSERT_FIELD(TElemRec, ElemKind, 4);
KOVRIM_ASSERT_FIELD(TElemRec, Pad6, 6);
KOVRIM_ASSERT_FIELD(TElemRec, CompoIndex, 8);
KOVRIM_ASSERT_FIELD(TElemRec, ElemReserved, 12);
KOVRIM_ASSERT_FIELD(TElemRec, ElemNumber, 16);
KOVRIM_ASSERT_FIELD(TElemRec, PinCount, 18);
KOVRIM_ASSERT_FIELD(TElemRec, HostBytes20, 20);
KOVRIM_ASSERT_FIELD(TElemRec, LinkACode, 24);
KOVRIM_ASSERT_FIELD(TElemRec, LinkANumber, 28);
KOVRIM_ASSERT_FIELD(TElemRec, LinkAPin, 30);
KOVRIM_ASSERT_FIELD(TElemRec, HostBytes31, 31);
KOVRIM_ASSERT_FIELD(TElemRec, LinkBCode, 36);
KOVRIM_ASSERT_FIELD(TElemRec, LinkBNumber, 40);
KOVRIM_ASSERT_FIELD(TElemRec, LinkBPin, 42);
KOVRIM_ASSERT_FIELD(TElemRec, HostByte43, 43);
KOVRIM_ASSERT_FIELD(TElemRec, PointA, 44);
KOVRIM_ASSERT_FIELD(TElemRec, PointB, 46);
KOVRIM_ASSERT_FIELD(TElemRec, HostBytes48, 48);
KOVRIM_ASSERT_FIELD(TElemRec, ParVal, 72);

/**
 * \brief One entry of the host's list of loaded modules (56 bytes), read by PElectro.
 * Byte offsets: ModName 0, ModHandle 36.
 */
typedef struct TModuleEntry {
  KovUtf16 ModName[17];    /**< file name, null-terminated when shorter than 17 characters */
  uint8_t Pad34[2];        /**< not read */
  uint32_t ModHandle;      /**< module handle; 0 is reported as error 1 by PElectro */
  uint8_t HostBytes40[16]; /**< the host's, not read */
} TModuleEntry;
KOVRIM_ASSERT_SIZE(TModuleEntry, 56);
KOVRIM_ASSERT_FIELD(TModuleEntry, ModName, 0);
KOVRIM_ASSERT_FIELD(TModuleEntry, Pad34, 34);
KOVRIM_ASSERT_FIELD(TModuleEntry, ModHandle, 36);
KOVRIM_ASSERT_FIELD(TModuleEntry, HostBytes40, 40);

/**
 * \brief The on-screen control of a variable resistor or potentiometer, filled by
 * TypeCompoVisual. The padding bytes are not written. Byte offsets: VisLow 0, VisHigh 8,
 * VisColor 16, VisSetting 20, VisAux 24, VisKind 32, VisFlagA 34, VisCaption 36, VisFlagB 98.
 */
typedef struct TVisualRec {
  double VisLow;           /**< 1.0, or 10.0 with the logarithmic law */
  double VisHigh;          /**< 99.0, or 90.0 with the logarithmic law */
  int32_t VisColor;        /**< 0xFFFFFF */
  int32_t VisSetting;      /**< the setting in percent, rounded half to even */
  uint8_t VisAux[8];       /**< zeros */
  int16_t VisKind;         /**< 3 */
  uint8_t VisFlagA;        /**< 1 */
  uint8_t Pad35;           /**< not written */
  KovUtf16 VisCaption[31]; /**< at most 30 characters and a null */
  uint8_t VisFlagB;        /**< 0 */
  uint8_t Pad99;           /**< not written */
} TVisualRec;
KOVRIM_ASSERT_SIZE(TVisualRec, 100);
KOVRIM_ASSERT_FIELD(TVisualRec, VisLow, 0);
KOVRIM_ASSERT_FIELD(TVisualRec, VisHigh, 8);
KOVRIM_ASSERT_FIELD(TVisualRec, VisColor, 16);
KOVRIM_ASSERT_FIELD(TVisualRec, VisSetting, 20);
KOVRIM_ASSERT_FIELD(TVisualRec, VisAux, 24);
KOVRIM_ASSERT_FIELD(TVisualRec, VisKind, 32);
KOVRIM_ASSERT_FIELD(TVisualRec, VisFlagA, 34);
KOVRIM_ASSERT_FIELD(TVisualRec, Pad35, 35);
KOVRIM_ASSERT_FIELD(TVisualRec, VisCaption, 36);
KOVRIM_ASSERT_FIELD(TVisualRec, VisFlagB, 98);
KOVRIM_ASSERT_FIELD(TVisualRec, Pad99, 99);

/**
 * \brief The operating-point record of CalOpera (100 bytes): cleared, then the element's
 * resistance in OpValues[0]. The HostBytes fields are not written. Byte offsets: OpValues 0,
 * AuxWord 64, AuxValueA 72, AuxIndexA 80, AuxValueB 88, AuxIndexB 96.
 */
typedef struct TOperaRec {
  double OpValues[8];      /**< all 0.0, then OpValues[0] := the element's resistance, ohm */
  uint16_t AuxWord;        /**< 0 */
  uint8_t HostBytes66[6];  /**< not written */
  double AuxValueA;        /**< 0.0 */
  int32_t AuxIndexA;       /**< -1 */
  uint8_t HostBytes84[4];  /**< not written */
  double AuxValueB;        /**< 0.0 */
  int32_t AuxIndexB;       /**< -1 */
} TOperaRec;
KOVRIM_ASSERT_SIZE(TOperaRec, 100);
KOVRIM_ASSERT_FIELD(TOperaRec, OpValues, 0);
KOVRIM_ASSERT_FIELD(TOperaRec, AuxWord, 64);
KOVRIM_ASSERT_FIELD(TOperaRec, HostBytes66, 66);
KOVRIM_ASSERT_FIELD(TOperaRec, AuxValueA, 72);
KOVRIM_ASSERT_FIELD(TOperaRec, AuxIndexA, 80);
KOVRIM_ASSERT_FIELD(TOperaRec, HostBytes84, 84);
KOVRIM_ASSERT_FIELD(TOperaRec, AuxValueB, 88);
KOVRIM_ASSERT_FIELD(TOperaRec, AuxIndexB, 96);

/** \brief Unread argument bytes of CalCompo (8), passed by value; contents free. */
typedef struct TUnused8 { uint32_t Words[2]; /**< not read */ } TUnused8;
/** \brief Unread argument bytes of CalOpera (24), passed by value; contents free. */
typedef struct TUnused24 { uint32_t Words[6]; /**< not read */ } TUnused24;
KOVRIM_ASSERT_SIZE(TUnused8, 8);
KOVRIM_ASSERT_SIZE(TUnused24, 24);

#pragma pack(pop)

/**
 * \defgroup refusals Refusal codes
 * \brief Codes of the structured exceptions with which a bad argument is refused.
 *
 * Raised with RaiseException, non-continuable, without parameters, after the DLL has left
 * CompoLock, released its own buffers and given back the caller's x87 state. Nothing is
 * written after the point of refusal. Catch one with `__try`/`__except` (MSVC), `try`/`except
 * on E: EExternal` (Delphi, Free Pascal), or an SEH registration or vectored handler
 * (MinGW): see the host guide.
 * @{
 */
#define KOVRIM_E_RANGE 0xE04B5201u    /**< index outside a host array, empty array, length below
                                         the minimum, too few fields in a values text */
#define KOVRIM_E_OVERFLOW 0xE04B5202u /**< a 16-bit element counter or slot would pass 65535 */
#define KOVRIM_E_CONVERT 0xE04B5203u  /**< a visual-control setting that is not a 32-bit integer */
#define KOVRIM_E_INTERNAL 0xE04B52FFu /**< the DLL ran out of memory for its own buffers (only
                                         the first PrintCompo after a load takes one, for the
                                         identity line); nothing was written */
/** @} */

/**
 * \defgroup reports Error reports
 * \brief The three window messages that carry one error text to the host window.
 *
 * A report goes to the window given to PElectro (to that call's own window for error 1):
 * \code
 * p = SendMessageW(HostWnd, KOVRIM_MSG_BUFFER, 10000, 0);  // the host answers with a buffer
 * // the text, UTF-16 with its null, is copied to p (when p is 0, nothing is copied or sent)
 * SendMessageW(HostWnd, KOVRIM_MSG_SHOW, p, 0);
 * SendMessageW(HostWnd, KOVRIM_MSG_DONE, p, 0);
 * \endcode
 * The messages are sent from the calling thread, after CompoLock is left and before the
 * export returns, under the host's x87 control word and flags. A report from a thread other
 * than the window's waits until the window's thread handles each message, so that thread
 * must keep pumping messages meanwhile. The window's thread may call any export then, also
 * from its handlers. What a host may rely on:
 * - Reports to one window go out one at a time, each text whole from 1029 to 1030, in the
 *   order the reports came: a report waits only for those ahead of it, and meanwhile handles
 *   the messages sent to its own thread's windows, as SendMessageW does.
 * - A report goes out inside the report ahead only where waiting could never end: it comes
 *   from the window's own thread while that thread handles a message of the report ahead
 *   (a report from a handler of 1029, 1028 or 1030, or from a handler reached inside one),
 *   or the reports ahead have made no progress for a second (a handler waits for something
 *   that needs the waiting report). Its messages then arrive inside that handler; a report
 *   made inside the 1028 of another leaves its own text in the buffer at that one's 1030.
 * - A thread that ends inside its report, and a window destroyed, hold up no later report.
 * - Reports to different windows never wait for each other.
 * The texts (at most 46 characters), each with the export that reports it:
 * - "0101;Kovrim.dll; Handle=0, error = 1": PElectro, a module-list entry with handle 0;
 * - "0101;Kovrim.dll; StrKyvToFloat=nil, error = 2": TypeCompoVisual;
 * - "0101;Kovrim.dll; StrKyvToFloat=nil, error = 5": InitParCompo;
 * - "0101;Kovrim.dll; Assign TVal, error = 6": InitParCompo, an empty caller array;
 * - "0101;Kovrim.dll; StrKyvToFloat=nil, error = 7": CtlValCompo;
 * - "0101;Kovrim.dll; StrToStrKyv=nil, error = 8": CtlValCompo;
 * - "0101;Kovrim.dll; Else, error = 10": CalCompo modes 1 and 2, an element kind not calculated;
 * - "0101;Kovrim.dll; Else, error = 11": CalCompo mode 5, the same.
 * @{
 */
#define KOVRIM_MSG_BUFFER 1029 /**< WM_USER + 5: wParam 10000 (bytes); answer a buffer address */
#define KOVRIM_MSG_SHOW 1028   /**< WM_USER + 4: wParam the buffer, holding the text */
#define KOVRIM_MSG_DONE 1030   /**< WM_USER + 6: wParam the buffer; the report is over */
#define KOVRIM_REPORT_BUFFER_BYTES 10000 /**< wParam of KOVRIM_MSG_BUFFER: the buffer's size */
/** @} */

/* ---- The exports (stdcall, plain names) ------------------------------------------------- */
#if defined(_WIN32) && !defined(_WIN64)
/**
 * \brief Binds the module to the host: host window, language, and the math library.
 *
 * Scans the host's list of loaded modules in order and takes the handle of the first entry
 * whose name is "numlib.dll" (A-Z compared as a-z; a bare file name only, no directory) as
 * the math library that reads and writes the engineering notation. Call it after loading
 * numlib.dll and before any export that converts numbers or reports errors. A later call
 * rebinds; a list without the math library keeps the one found before.
 *
 * \param AppHandle  the host's application window handle (an HWND); only stored.
 * \param HostWindow in: the window that receives error reports (stored).
 * \param Lang       in: language code, stored unchanged.
 * \param Modules    in: address of the host's array variable of TModuleEntry (null element
 *                   pointer: an empty list). ModName (at most 17 characters) and ModHandle
 *                   are read, up to the math library's entry.
 * \param Unused5    not read.
 *
 * Removes 20 bytes; takes CompoLock; refuses nothing. Reports error 1 to \p HostWindow when
 * an entry met before the math library has ModHandle 0; nothing is stored then.
 * \code
 * TModuleEntry *modules = ...;  // host array: {"numlib.dll", handle}, ...
 * PElectro(0, hwnd, 9, &modules, 0);
 * \endcode
 */
void KOVRIM_STDCALL PElectro(void *AppHandle, void *HostWindow, uint32_t Lang,
                             TModuleEntry **Modules, uint32_t Unused5);

/**
 * \brief A constant the host asks for: 5. Removes 16 bytes; no lock; refuses nothing;
 * reports nothing.
 * \param Unused1 not read \param Unused2 not read \param Unused3 not read
 * \param Unused4 not read
 * \return 5.
 * \code
 * int32_t five = RInCompo(0, 0, 0, 0);
 * \endcode
 */
int32_t KOVRIM_STDCALL RInCompo(uint32_t Unused1, uint32_t Unused2, uint32_t Unused3,
                                uint32_t Unused4);
/**
 * \brief A constant the host asks for: 2. No arguments; no lock; refuses nothing; reports
 * nothing.
 * \return 2.
 * \code
 * uint16_t two = GetTypOp();
 * \endcode
 */
uint16_t KOVRIM_STDCALL GetTypOp(void);
/**
 * \brief The five identity strings, as length-prefixed 8-bit strings (Pascal ShortStrings).
 *
 * Each buffer receives a length byte n and n characters, no null; the bytes after them are
 * left alone, so a buffer of maximum length m needs m + 1 bytes. n is the smaller of the
 * string's length and the low 8 bits of the maximum (256 counts as 0). Removes 40 bytes; no
 * lock; refuses nothing; reports nothing.
 * \param DescriptionBuf out: "Composant Resistance" \param DescriptionMax its maximum length
 * \param AuthorBuf out: the author \param AuthorMax its maximum length
 * \param VersionBuf out: "V16.0" \param VersionMax its maximum length
 * \param AddressBuf out: the web address \param AddressMax its maximum length
 * \param ModuleBuf out: "Kovrim" \param ModuleMax its maximum length
 * \code
 * uint8_t version[256]; // ... and the four others
 * Identity(d, 255, a, 255, version, 255, w, 255, m, 255);  // version: "\x05V16.0"
 * \endcode
 */
void KOVRIM_STDCALL Identity(uint8_t *DescriptionBuf, uint32_t DescriptionMax,
                             uint8_t *AuthorBuf, uint32_t AuthorMax,
                             uint8_t *VersionBuf, uint32_t VersionMax,
                             uint8_t *AddressBuf, uint32_t AddressMax,
                             uint8_t *ModuleBuf, uint32_t ModuleMax);
/**
 * \brief The catalogue text: the page and one item per kind, in the language given.
 *
 * Entries each end with ";": "P" and the page name, then "I" and the name of kinds 0 to 5,
 * e.g. "PResistors;IStandard;IVariable;IPotensiometer;IThermistor CTN;IVaristor;IVariable
 * with time;". Hebrew and Arabic texts are stored in logical order; the host lays them out
 * right to left. Removes 16 bytes; takes CompoLock; reports nothing.
 * \param Dest    out: buffer of \p MaxLen + 1 UTF-16 units; at most MaxLen - 1 characters
 *                and a null are written.
 * \param MaxLen  length limit; below 1 is refused with KOVRIM_E_RANGE before Dest is written
 *                (the language is stored already).
 * \param Lang    language code, stored.
 * \param Unused4 not read.
 * \code
 * wchar_t text[512];
 * GetCompo(text, 511, 13, 0);  // Hebrew
 * \endcode
 */
void KOVRIM_STDCALL GetCompo(wchar_t *Dest, int32_t MaxLen, uint32_t Lang, uint32_t Unused4);
/**
 * \brief One line of printable documentation; ask for lines 0, 1, 2 ... until EndFlag is 1.
 *
 * Line 0 is "Components Kovrim: " and the page name and ":"; lines 1 to 6 the item names;
 * line 7 the identity line (module name, author, version, web address, description, joined
 * by blanks). The catalogue text is first cut to \p MaxLen characters, so a small MaxLen
 * also gives fewer lines. Removes 40 bytes; takes CompoLock only to fetch the catalogue text;
 * reports nothing.
 * \param Unused1    not read.
 * \param Dest       out: the line, at most MaxLen - 1 characters and a null.
 * \param MaxLen     length limit; below 1 is refused with KOVRIM_E_RANGE when a line is
 *                   written (a call past the last line only sets EndFlag).
 * \param Line       the line number, from 0; a negative one is refused with KOVRIM_E_RANGE
 *                   before anything is written.
 * \param Lang       language code, stored.
 * \param Unused6    not read.
 * \param LineValueA out: -1.0 for line 0, 0.0 for the others (10 bytes).
 * \param LineValueB out: -1.0.
 * \param EndFlag    out: 0 while there is a line; 1 past the last one, when nothing else
 *                   is written.
 * \param Unused10   not read.
 * \return 0.
 * \code
 * TExtended a, b;  uint8_t end = 0;
 * for (int32_t line = 0; PrintCompo(0, text, 300, line, 9, 0, &a, &b, &end, 0), !end; ++line)
 *   print(text);
 * \endcode
 */
uint8_t KOVRIM_STDCALL PrintCompo(uint32_t Unused1, wchar_t *Dest, int32_t MaxLen, int32_t Line,
                                  uint32_t Lang, uint32_t Unused6, TExtended *LineValueA,
                                  TExtended *LineValueB, uint8_t *EndFlag, uint32_t Unused10);

/**
 * \brief The descriptor text of a kind, from which the host builds its edit form.
 *
 * Three fields per parameter, each ending with ";": label, type and default ("ft" a number,
 * "st" a text, "bt" a truth value, followed at once by the default), unit (may be empty).
 * The parameters come in slot order (see TCompoRec): kind 3 in English is
 * "Value;ft1k;Ohm;Power;ft0;Watts;Serie;stE24;;B:;ft2900;°K;Rtjc;ft10;°C/W;". A kind
 * outside 0 to 5 gives the three common parameters. The longest text is 204 characters.
 * Removes 16 bytes; takes CompoLock; reports nothing.
 * \param Dest   out: buffer of MaxLen + 1 units; pieces are appended while the text stays
 *               within MaxLen characters, then a null.
 * \param MaxLen length limit; below 1 is refused with KOVRIM_E_RANGE before Dest is written.
 * \param Kind   resistor kind.
 * \param Lang   language code, stored.
 * \code
 * wchar_t form[256];
 * GetValCompo(form, 255, rkThermistor, 12);  // French labels and units
 * \endcode
 */
void KOVRIM_STDCALL GetValCompo(wchar_t *Dest, int32_t MaxLen, int32_t Kind, uint32_t Lang);

/**
 * \brief The catalogue picture of an entry: 0 the page, 1 to 6 the kinds 0 to 5.
 *
 * A new bitmap (HBITMAP) of 16 x 16 pixels, magenta background; the caller owns it and
 * gives it back through SupImage. The pictures are drawn in 16 colours (4-bit resources); the
 * bitmap is one in the screen's format, made from such a resource (LoadImage without
 * LR_CREATEDIBSECTION): GetObject reports the screen's depth, such as 32 bits per pixel.
 * An entry outside 0 to 6 writes nothing. Removes 12 bytes; no lock; refuses nothing;
 * reports nothing.
 * \param Entry   catalogue entry.
 * \param Bitmap  out: the caller's bitmap-handle variable (0 if loading failed).
 * \param Unused3 not read.
 * \code
 * void *bitmap = NULL;
 * ImagCompo(4, &bitmap, 0);  // the thermistor's entry
 * ...
 * SupImage(&bitmap);
 * \endcode
 */
void KOVRIM_STDCALL ImagCompo(int32_t Entry, void **Bitmap, uint32_t Unused3);
/**
 * \brief The symbol picture of an instance; with \p WithPoints also what PointCompo writes.
 *
 * A new bitmap of SymWidth x SymHeight pixels (16 x 16; 29 x 29 for kind 1; 16 x 32 for
 * kind 2), in the screen's format as ImagCompo's, owned by the caller (give it back through
 * SupImage). A Kind outside 0 to 5 writes nothing. Removes 12 bytes; takes CompoLock;
 * refuses nothing; reports nothing.
 * \param Bitmap     out: the caller's bitmap-handle variable.
 * \param Compo      in (Kind), out with WithPoints: one TCompoRec.
 * \param WithPoints low byte non-zero: also set the symbol size and connection points.
 * \code
 * void *symbol = NULL;
 * DonneCompo(&symbol, &compos[i], 1);
 * \endcode
 */
void KOVRIM_STDCALL DonneCompo(void **Bitmap, TCompoRec *Compo, uint32_t WithPoints);
/**
 * \brief Deletes a bitmap that ImagCompo or DonneCompo gave, and sets the variable to 0.
 * Removes 4 bytes; takes CompoLock; refuses nothing; reports nothing.
 * \param Bitmap in/out: the caller's bitmap-handle variable.
 * \code
 * SupImage(&symbol);  // symbol is NULL afterwards
 * \endcode
 */
void KOVRIM_STDCALL SupImage(void **Bitmap);
/**
 * \brief Writes the symbol size and connection points of an instance's Kind.
 *
 * SymWidth, SymHeight, PointCount, and X, Y and Flag (0) of each point; nothing else.
 * Points as (x, y) from the symbol's top left: kinds 0, 3, 4, 5 (8,0) (8,15); kind 1 (15,0)
 * (8,28) (21,28); kind 2 (0,13) (0,22) (0,31) (15,13) (15,22) (15,31). A Kind of 6 or more
 * writes nothing. Removes 4 bytes; no lock; refuses nothing; reports nothing.
 * \param Compo in/out: one TCompoRec.
 * \code
 * TCompoRec compo = {0};  compo.Kind = rkPotentiometer;
 * PointCompo(&compo);  // 16 x 32, six points
 * \endcode
 */
void KOVRIM_STDCALL PointCompo(TCompoRec *Compo);
/**
 * \brief Initialises a new instance: what PointCompo writes, and the name prefix "Res".
 *
 * The host has set Kind, CompoCode and Number; the whole Name field becomes "Res" and seven
 * nulls (the host shows Name followed by Number: "Res1"). Every kind gets the same name, so
 * number the instances of all kinds from one count: a thermistor Res1 and a standard Res1
 * would give the same destruction message. Removes 28 bytes; takes CompoLock; reports
 * nothing.
 * \param Unused1 not read.
 * \param Index   low 16 bits: index in \p Compos; at or beyond the count (or an empty
 *                array) is refused with KOVRIM_E_RANGE, the record untouched.
 * \param Compos  in/out: address of the host's TCompoRec array variable.
 * \param Unused4 not read \param Unused5 not read \param Unused6 not read
 * \param Lang    language code, stored.
 * \return 1.
 * \code
 * compos[0].Kind = rkThermistor; compos[0].CompoCode = code; compos[0].Number = 1;
 * MakeCompo(0, 0, &compos, 0, 0, 0, 9);
 * \endcode
 */
uint8_t KOVRIM_STDCALL MakeCompo(uint32_t Unused1, uint32_t Index, TCompoRec **Compos,
                                 uint32_t Unused4, uint32_t Unused5, uint32_t Unused6,
                                 uint32_t Lang);
/**
 * \brief Resets an instance's Name to "Res" and seven nulls (no points, no size).
 * Removes 28 bytes; takes CompoLock; reports nothing. Refusal as MakeCompo.
 * \param Unused1 not read \param Index low 16 bits: index in \p Compos
 * \param Unused3 not read \param Compos in/out: the host's TCompoRec array variable
 * \param Unused5 not read \param Unused6 not read \param Lang language code, stored
 * \return 0.
 * \code
 * ChangeCompo(0, i, 0, &compos, 0, 0, 9);
 * \endcode
 */
uint8_t KOVRIM_STDCALL ChangeCompo(uint32_t Unused1, uint32_t Index, uint32_t Unused3,
                                   TCompoRec **Compos, uint32_t Unused5, uint32_t Unused6,
                                   uint32_t Lang);
/**
 * \brief ChangeCompo without a language: the stored language stays.
 * Removes 36 bytes; takes CompoLock; reports nothing. Refusal as MakeCompo.
 * \param Unused1 not read \param Index low 16 bits: index in \p Compos
 * \param Unused3 not read \param Compos in/out: the host's TCompoRec array variable
 * \param Unused5 not read \param Unused6 not read \param Unused7 not read
 * \param Unused8 not read \param Unused9 not read
 * \return 0.
 * \code
 * NumChgCompo(0, i, 0, &compos, 0, 0, 0, 0, 0);
 * \endcode
 */
uint8_t KOVRIM_STDCALL NumChgCompo(uint32_t Unused1, uint32_t Index, uint32_t Unused3,
                                   TCompoRec **Compos, uint32_t Unused5, uint32_t Unused6,
                                   uint32_t Unused7, uint32_t Unused8, uint32_t Unused9);

/**
 * \brief Sets up the on-screen control of a variable resistor or potentiometer.
 *
 * Takes the whole instance record by value (6680 bytes on the stack) and removes 6688 bytes.
 * Reads slot 3 (the setting, through the math library's StrKyvToFloat, rounded half to
 * even) and slot 4 (the logarithmic law: exactly "true"). Writes into \p Visual: VisLow and
 * VisHigh 10 and 90 for the logarithmic law, else 1 and 99; VisColor 0xFFFFFF; VisSetting;
 * VisAux zeros; VisKind 3; VisCaption the text "%" of the language last stored (this export
 * takes none); VisFlagA 1; VisFlagB 0. Takes CompoLock. Reports error 2 (StrKyvToFloat
 * missing).
 * \param CompoCopy the instance, by value (a Pascal host: a value parameter, not const).
 * \param Visual    out: the caller's TVisualRec.
 * \param Unused3   not read.
 * \return 3 when filled; 0 for kinds other than 1 and 2 (nothing written), or after error 2
 *         (StrKyvToFloat missing; nothing written). A setting without value (NaN) or beyond
 *         32 bits is refused with KOVRIM_E_CONVERT; VisColor, VisHigh, VisLow and VisAux
 *         are written by then.
 * \code
 * TVisualRec visual;
 * if (TypeCompoVisual(compos[i], &visual, 0) == 3) show_control(&visual);
 * \endcode
 */
int32_t KOVRIM_STDCALL TypeCompoVisual(TCompoRec CompoCopy, TVisualRec *Visual,
                                       uint32_t Unused3);

/**
 * \brief Before a run: writes the circuit elements of one instance into the host's slots.
 *
 * The values: entry 0 the kind, entry i + 1 the value of ParText field i (all 20 fields,
 * through StrKyvToFloat; a text without value gives 0.0; fields are read at most 16
 * characters each, never past the field), or the caller's \p Values. Then, from the slot
 * that \p ElemSlot names on, with numbers from the counter: kinds 0, 3, 4, 5 one element
 * (ElemKind = the kind, ElemCode = CompoCode, PointA 0, PointB 1, both links naming itself);
 * kind 1 one chain of two kind-23 elements from point 1 through the junction at point 0 to
 * point 2; kind 2 two such chains, points 0-1-2 and 3-4-5. The host must have made room for
 * 1, 2 or 4 elements. Every written element: ParVal cleared then filled (see TElemRec),
 * CompoIndex = Index, ElemReserved 0, ElemNumber = ++counter, PinCount 2, LinkAPin 1,
 * LinkBPin 0. A kind that is none of 0 to 5 gives one slot with ten zero ParVal entries.
 * Removes 44 bytes; takes CompoLock. Reports error 5 (StrKyvToFloat missing) or 6 (an empty
 * caller array), see the return value.
 * \param Unused1     not read.
 * \param Index       low 16 bits: the instance in \p Compos.
 * \param ElemSlot    in: the first slot; out: the slot of the last element written (not the
 *                    next free one).
 * \param Compos      in: the host's TCompoRec array variable.
 * \param Elems       out: the host's TElemRec array variable.
 * \param Unused6     not read.
 * \param ElemCounter in/out: the number of the last element numbered so far.
 * \param Unused8     not read.
 * \param Lang        language code, stored.
 * \param Values      the caller's doubles by value (element 0, count before it), or null;
 *                    without \p ValuesGiven not read at all (any value will do); never
 *                    written; its reference count is raised for the call and given back,
 *                    unless it is negative (a constant array, possibly in read-only memory,
 *                    which is left alone).
 * \param ValuesGiven low byte non-zero: take \p Values instead of decoding ParText.
 * \return 1 when the elements were written; 0 after error 5 (StrKyvToFloat missing, also
 *         with ValuesGiven) or error 6 (an empty caller array): nothing written then.
 *         Refused with KOVRIM_E_RANGE: Index beyond the component array, a slot beyond the
 *         element array, a caller array shorter than the kind needs (8 entries for kind 0,
 *         6 for 1-3, 4 for 4, 10 for 5); with KOVRIM_E_OVERFLOW: a counter or slot past
 *         65535. Elements completed before the refusal stay written; ElemSlot keeps its
 *         entry value.
 * \code
 * uint16_t slot = 0, counter = 0;
 * InitParCompo(0, 0, &slot, &compos, &elems, 0, &counter, 0, 9, NULL, 0);
 * \endcode
 */
uint8_t KOVRIM_STDCALL InitParCompo(uint32_t Unused1, uint32_t Index, uint16_t *ElemSlot,
                                    TCompoRec **Compos, TElemRec **Elems, uint32_t Unused6,
                                    uint16_t *ElemCounter, uint32_t Unused8, uint32_t Lang,
                                    double *Values, uint32_t ValuesGiven);

/**
 * \brief Checks and mends the typed values text of an instance, in place.
 *
 * The text holds one field per slot, each ending with ";" (as ParText holds them). Every
 * field the kind reads is mended silently, never refused: an unreadable or out-of-range
 * value becomes its default text (TCompoRec lists them); numbers in the engineering
 * notation are rewritten in the math library's form (StrToStrKyv: "4k7" becomes "4.7k");
 * plain-number fields (temperature coefficient, cooling surface, Newton coefficient, B,
 * Rth, setting, varistor K and n) are read in the user's locale without suffixes and must
 * be above 0 (the setting also below 100); flags must be exactly "true" or "false". The
 * resistance is snapped to the nearest value of the selected series (a tie goes to the
 * lower value); a resistance below 1 ohm clears the series; an unknown series becomes "E24".
 * Fields the kind does not read come back unchanged; a rest after the last ";" is dropped.
 * Removes 28 bytes; takes CompoLock, also through the math-library calls. Reports error 7
 * (StrKyvToFloat missing) or 8 (StrToStrKyv missing).
 * \param Text    in/out: the values text, read up to MaxLen characters, written back with
 *                at most MaxLen characters and a null.
 * \param MaxLen  length limit.
 * \param Kind    resistor kind; one outside 0 to 5 has its slots 0 to 2 checked.
 * \param Lang    language code, stored.
 * \param Unused5 not read \param Unused6 not read \param Unused7 not read
 *
 * Error 7 or 8 (a conversion missing) is reported and leaves the text unchanged. A text with
 * fewer fields than the kind reads (7 for kind 0, 5 for 1-3, 3 for 4, 9 for 5) is refused
 * with KOVRIM_E_RANGE, the text unchanged.
 * \code
 * wchar_t text[64] = L"2.5;;E12;-200;;;;";
 * CtlValCompo(text, 63, rkStandard, 9, 0, 0, 0);  // "2.7;0;E12;0;0;0;0;"
 * \endcode
 */
void KOVRIM_STDCALL CtlValCompo(wchar_t *Text, int32_t MaxLen, int32_t Kind, uint32_t Lang,
                                uint32_t Unused5, uint32_t Unused6, uint32_t Unused7);

/**
 * \brief During a run: one element's current, or its step with power, heating and
 * destruction message.
 *
 * V = Voltages[Branch], T = Temps[CompoIndex] (the element's instance), Ta = AmbientTemp,
 * t = SimTime, c the coefficient scale, all in 80-bit arithmetic. V is the voltage across
 * the element, V(PointA) - V(PointB) (terminal 0 minus terminal 1); I, and Currents[Branch],
 * runs the same way, from PointA through the element to PointB: positive when PointA is the
 * higher. A host that writes V the other way round gets I the other way round.
 * - kind 0: I = V (1 + c a Ta) / ((1 + c a T) R0);
 * - kind 3: I = V / (R0 exp(B (1/(Ta + 273.15) - 1/(T + 273.15)))): with B > 0 the
 *   resistance RISES above R0 as the instance warms (a host expecting an NTC's fall with
 *   temperature gets the opposite; CtlValCompo keeps B above 0);
 * - kind 4: I = K V^n (a whole n by repeated multiplication, so a negative V keeps its sign
 *   for odd n; otherwise exp(n ln V));
 * - kind 5: Rt as kind 0's resistance; X = (t/Ts) Rt, or (1 - t/Ts) Rt when decreasing;
 *   X at least 1 ohm, then at most Rt; I = V / X.
 *
 * Modes (low 16 bits of \p Mode):
 * - 1: I with c = 0.001; LastVoltages[Branch] := V; Currents[Branch] := I; OutValue := V.
 * - 2: as 1, but OutValue := I.
 * - 3, 4: OutValue := +0.0; nothing else.
 * - 5, the step: I with c = 0.000001; OutValue := I; Currents[Branch] := I; P = |V I|;
 *   if the rating ParVal[1] is neither 0 nor NaN and P exceeds it, the destruction message
 *   "Resistor Res1 was destroyed (P) 1.50e0;" (localized) is appended to MsgBuf, again at
 *   every such step; heating: kinds 0 and 5 (when h and S are not 0) one backward-Euler
 *   step T := P dt / (h S (dt + tau)) + (Ta dt + T tau) / (dt + tau); kind 3 T := Ta + P Rth;
 *   kind 4 none; StepStatus := 4. The resistance uses the temperature of the previous step.
 * - 6: StepStatus := 4 only. 0, 7 and above: nothing.
 *
 * Mind the scales: modes 1 and 2 take the temperature coefficient a at 0.001 per unit, mode
 * 5 and CalOpera at 0.000001 (ppm). Both give R0 at T = Ta, but a host that solves with
 * mode 1 or 2 and steps with mode 5 sees two resistances once the instance warms (a = 100,
 * T = 125, Ta = 25: R0 13.5/3.5 against R0 1.0125/1.0025). Temps is the host's: the module
 * never initialises it; store the ambient temperature there before the first step.
 * Removes 116 bytes; takes CompoLock. Reports error 10 (modes 1, 2) or 11 (mode 5) for an
 * element kind not calculated here.
 *
 * \param Mode         calculation mode, low 16 bits.
 * \param Compos       in: the host's TCompoRec array variable; read only for the message
 *                     (Name and Number of Compos[CompoIndex]).
 * \param Elems        in: the host's TElemRec array variable.
 * \param Lang         language code, stored (the message's language).
 * \param Unused5      not read.
 * \param ElemIndex    the element in \p Elems (refused when out of range, in every mode).
 * \param Currents     out: the host's array variable of TExtended, indexed by Branch.
 * \param LastVoltages out: as Currents (modes 1, 2).
 * \param OutValue     out: one TExtended.
 * \param Voltages     in: as Currents.
 * \param Branch       index into Voltages, Currents and LastVoltages.
 * \param Unused12     not read.
 * \param Temps        in/out: TExtended per instance, indexed by the element's CompoIndex,
 *                     degC (read for kinds 0, 3, 5; written in mode 5).
 * \param SimTime      simulation time t, s.
 * \param AmbientTemp  ambient temperature Ta, degC.
 * \param TimeStep     time step dt, s.
 * \param Unused17     not read.
 * \param MsgBuf       in/out: the host's message text, null-terminated UTF-16; messages are
 *                     appended while it stays within MsgMax characters, then a null.
 * \param MsgMax       the buffer's limit in characters (buffer MsgMax + 1 units); a negative
 *                     one is refused when a message is due.
 * \param Unused20     not read.
 * \param StepStatus   out: one 16-bit status word.
 * \param Unused22     8 bytes, not read.
 * \return 0; 1 after error 10 (modes 1, 2) or 11 (mode 5) for an element kind not
 *         calculated here (kind 23), nothing written. Refused with KOVRIM_E_RANGE: an index
 *         out of its array (ElemIndex; Branch; CompoIndex in Temps or, for a message, in
 *         Compos), an empty array. Values written before the refusal stay written.
 * \code
 * TExtendedSlot t = {0}, ta = ..., dt = ...;  uint16_t status;  TExtended out;  TUnused8 u = {{0}};
 * CalCompo(5, &compos, &elems, 9, 0, 0, &currents, &last, &out, &volts, 0, 0, &temps,
 *          t, ta, dt, 0, msg, 1000, 0, &status, u);
 * \endcode
 */
uint8_t KOVRIM_STDCALL CalCompo(uint32_t Mode, TCompoRec **Compos, TElemRec **Elems,
                                uint32_t Lang, uint32_t Unused5, int32_t ElemIndex,
                                TExtended **Currents, TExtended **LastVoltages,
                                TExtended *OutValue, TExtended **Voltages, int32_t Branch,
                                uint32_t Unused12, TExtended **Temps, TExtendedSlot SimTime,
                                TExtendedSlot AmbientTemp, TExtendedSlot TimeStep,
                                uint32_t Unused17, wchar_t *MsgBuf, int32_t MsgMax,
                                uint32_t Unused20, uint16_t *StepStatus, TUnused8 Unused22);

/**
 * \brief The resistance of one element at the present operating point, into a TOperaRec.
 *
 * Clears \p Op (OpValues 0.0, AuxWord 0, AuxValueA and AuxValueB 0.0, AuxIndexA and
 * AuxIndexB -1), then OpValues[0] := the resistance, rounded to a double, by CalCompo's laws
 * with the mode-5 scale 0.000001: kind 0 R0 (1 + c a T)/(1 + c a Ta); kind 3
 * exp(B (1/(Ta + 273.15) - 1/(T + 273.15))) R0 (rising with T for B > 0); kind 4 the chord
 * resistance V / (K V^n) (not the slope; NaN at V = 0); kind 5 the ramp X. Any other kind
 * leaves the record cleared. Changes no temperature. Removes 96 bytes; takes CompoLock;
 * reports nothing.
 * \param Unused1     not read.
 * \param Elems       in: the host's TElemRec array variable.
 * \param Voltages    in: TExtended per branch (read for kind 4 only).
 * \param Unused4     not read.
 * \param Lang        language code, stored.
 * \param Unused6     not read.
 * \param ElemIndex   the element in \p Elems.
 * \param Unused8     not read.
 * \param Op          out: the caller's TOperaRec.
 * \param Branch      index into Voltages.
 * \param Unused11    not read.
 * \param SimTime     simulation time t, s.
 * \param AmbientTemp ambient temperature Ta, degC.
 * \param Unused14    24 bytes, not read.
 * \param Temps       in: TExtended per instance (read for kinds 0, 3, 5).
 * \return 0. Refused with KOVRIM_E_RANGE for an index out of its array (ElemIndex, Branch,
 *         CompoIndex in Temps), after the record has been cleared.
 * \code
 * TOperaRec op;  TUnused24 u = {{0}};
 * CalOpera(0, &elems, &volts, 0, 9, 0, e, 0, &op, branch, 0, t, ta, u, &temps);
 * double r = op.OpValues[0];
 * \endcode
 */
uint8_t KOVRIM_STDCALL CalOpera(uint32_t Unused1, TElemRec **Elems, TExtended **Voltages,
                                uint32_t Unused4, uint32_t Lang, uint32_t Unused6,
                                int32_t ElemIndex, uint32_t Unused8, TOperaRec *Op,
                                int32_t Branch, uint32_t Unused11, TExtendedSlot SimTime,
                                TExtendedSlot AmbientTemp, TUnused24 Unused14,
                                TExtended **Temps);
#endif /* 32-bit Windows */

#if defined(__cplusplus)
} /* extern "C" */
#endif

#if defined(__cplusplus) && defined(_WIN32) && !defined(_WIN64)
/**
 * @name Typed helpers for C++ hosts
 * In C++ the records' text fields are KovUtf16, char16_t (so that u"..." literals fit), while
 * the exports take wchar_t, which has the same 16 bits on Windows but is a type of its own.
 * These give one view of a text as the other, and a handle variable of Win32's own type
 * (HBITMAP) as the `void **` the bitmap exports take. In C, KovUtf16 and wchar_t are both
 * 16-bit unsigned integers and mix freely; a handle variable is passed as `(void **)&bitmap`.
 * \code
 * CtlValCompo(KovWide(compo.ParText[0]), KOVRIM_PARTEXT_CHARS - 1, rkStandard, 9, 0, 0, 0);
 * HBITMAP bitmap = nullptr;
 * ImagCompo(4, KovHandleVariable(&bitmap), 0);
 * \endcode
 * @{ */
static_assert(sizeof(wchar_t) == sizeof(KovUtf16), "wchar_t must be 16 bits, as on Windows");
/** A record's text (KovUtf16) as the exports' wchar_t. */
inline wchar_t *KovWide(KovUtf16 *text) noexcept { return reinterpret_cast<wchar_t *>(text); }
/** A record's text (KovUtf16) as the exports' wchar_t, read-only. */
inline const wchar_t *KovWide(const KovUtf16 *text) noexcept {
  return reinterpret_cast<const wchar_t *>(text);
}
/** A wchar_t text as KovUtf16, to compare or copy it into a record's field. */
inline KovUtf16 *KovUtf16Text(wchar_t *text) noexcept { return reinterpret_cast<KovUtf16 *>(text); }
/** A wchar_t text as KovUtf16, read-only. */
inline const KovUtf16 *KovUtf16Text(const wchar_t *text) noexcept {
  return reinterpret_cast<const KovUtf16 *>(text);
}
/** A handle variable of any pointer-sized handle type (HBITMAP) as the bitmap exports'
 * `void **`. */
template <class Handle> inline void **KovHandleVariable(Handle *variable) noexcept {
  static_assert(sizeof(Handle) == sizeof(void *), "a handle variable holds one pointer");
  return reinterpret_cast<void **>(variable);
}
/** @} */
#endif

#endif /* KOVRIM_H */
