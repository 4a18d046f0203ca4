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

#include <stddef.h>
#include <stdint.h>
#if defined(_WIN32)
#include <wchar.h>
#endif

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

#pragma pack(push, 1)

/* ---- Host arrays -------------------------------------------------------------------------
 * The host keeps an array as a variable holding the address of element 0, or null when the
 * array is empty. The 8 bytes before element 0 hold the host run-time's reference count and
 * the signed element count. Exports receive most arrays by reference (the address of the
 * variable: a `T **`), the caller-supplied values of InitParCompo by value (a `double *`).
 * Kovrim never resizes, reallocates or frees a host array, and tests every index against
 * the count: a bad index or an empty array is refused with KOVRIM_E_RANGE. */
typedef struct TKovArrayHeader {
  int32_t RefCount; /* the host's; touched only for InitParCompo's Values, and restored */
  int32_t Count;    /* number of elements that follow */
} TKovArrayHeader;
KOVRIM_ASSERT_SIZE(TKovArrayHeader, 8);
KOVRIM_ASSERT_FIELD(TKovArrayHeader, RefCount, 0);
KOVRIM_ASSERT_FIELD(TKovArrayHeader, Count, 4);

/* An 80-bit x87 extended value as the host stores it: 64-bit significand, then the
 * sign-and-exponent word. Simulation-value arrays pack these at a stride of 10 bytes. */
typedef struct TExtended {
  uint8_t Bytes[10];
} TExtended;
KOVRIM_ASSERT_SIZE(TExtended, 10);

/* An extended value passed by value: the 10 bytes in a 12-byte stdcall slot. */
typedef struct TExtendedSlot {
  uint8_t Bytes[10];
  uint8_t Pad[2]; /* not read */
} TExtendedSlot;
KOVRIM_ASSERT_SIZE(TExtendedSlot, 12);

/* ---- Resistor kinds (TCompoRec.Kind) -------------------------------------------------- */
enum {
  rkStandard = 0,
  rkVariable = 1,
  rkPotentiometer = 2,
  rkThermistor = 3,
  rkVaristor = 4,
  rkTimeVariable = 5
};

/* ---- Circuit-element kinds (TElemRec.ElemKind) ----------------------------------------- */
enum {
  KOVRIM_ELEM_STANDARD = 0,
  KOVRIM_ELEM_THERMISTOR = 3,
  KOVRIM_ELEM_VARISTOR = 4,
  KOVRIM_ELEM_TIME_VARIABLE = 5,
  KOVRIM_ELEM_CHAIN = 23 /* one half of a chain of a variable resistor or potentiometer */
};
/* ElemCode of the chain elements (kind 23). */
#define KOVRIM_CHAIN_ELEM_CODE 780174372u /* 0x2E808424 */

/* ---- TConnectionPoint: one entry of TCompoRec.Points ----------------------------------- */
typedef struct TConnectionPoint {
  int16_t X;             /* pixels from the symbol's left edge */
  int16_t Y;             /* pixels from the symbol's top edge */
  uint8_t HostBytes[7];  /* entry bytes 4 to 10: the host's, never written */
  uint8_t Flag;          /* written 0 */
} TConnectionPoint;
KOVRIM_ASSERT_SIZE(TConnectionPoint, 12);
KOVRIM_ASSERT_FIELD(TConnectionPoint, X, 0);
KOVRIM_ASSERT_FIELD(TConnectionPoint, Y, 2);
KOVRIM_ASSERT_FIELD(TConnectionPoint, HostBytes, 4);
KOVRIM_ASSERT_FIELD(TConnectionPoint, Flag, 11);

#define KOVRIM_MAX_POINTS 6       /* Kovrim writes at most six connection points */
#define KOVRIM_PARTEXT_FIELDS 20
#define KOVRIM_PARTEXT_CHARS 16   /* a field holds at most 15 characters and a null */

/* ---- TCompoRec: the host's component instance (6680 bytes) ---------------------------- */
typedef struct TCompoRec {
  uint32_t CompoCode;                    /* the host's code; copied into the elements */
  uint16_t Kind;                         /* rkStandard .. rkTimeVariable */
  KovUtf16 Name[10];                     /* name prefix, null-padded ("Res") */
  uint8_t HostBytes26[10];
  uint16_t SymWidth;                     /* symbol width, pixels */
  uint16_t SymHeight;                    /* symbol height, pixels */
  uint8_t HostBytes40[4];
  uint16_t Number;                       /* instance number, set by the host */
  uint8_t HostBytes46[4];
  uint16_t PointCount;                   /* connection points in use */
  TConnectionPoint Points[KOVRIM_MAX_POINTS];
  uint8_t HostBytes124[5542];            /* further point entries and the host's data */
  KovUtf16 ParText[KOVRIM_PARTEXT_FIELDS][KOVRIM_PARTEXT_CHARS]; /* parameter texts, slot i in field i */
  uint8_t HostBytes6306[374];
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

/* ---- TElemRec: the host's circuit element (152 bytes) ---------------------------------- */
typedef struct TElemRec {
  uint32_t ElemCode;       /* instance's CompoCode, or KOVRIM_CHAIN_ELEM_CODE */
  uint16_t ElemKind;       /* 0, 3, 4, 5 or 23 */
  uint8_t Pad6[2];         /* not written */
  int32_t CompoIndex;      /* owning instance in the component array and the temperature array */
  uint32_t ElemReserved;   /* written 0 */
  uint16_t ElemNumber;     /* running number from the host's element counter */
  uint16_t PinCount;       /* always 2 */
  uint8_t HostBytes20[4];  /* the host's, never touched */
  uint32_t LinkACode;
  uint16_t LinkANumber;
  uint8_t LinkAPin;        /* always 1 */
  uint8_t HostBytes31[5];  /* the host's, never touched */
  uint32_t LinkBCode;
  uint16_t LinkBNumber;
  uint8_t LinkBPin;        /* always 0 */
  uint8_t HostByte43;      /* the host's, never touched */
  int16_t PointA;          /* connection point of terminal 0, or -1 for an inner junction */
  int16_t PointB;          /* connection point of terminal 1 */
  uint8_t HostBytes48[24]; /* the host's, never touched */
  double ParVal[10];       /* element parameters; meaning per element kind */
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

/* ---- TModuleEntry: one entry of the host's list of loaded modules (56 bytes) ----------- */
typedef struct TModuleEntry {
  KovUtf16 ModName[17];    /* file name, null-terminated when shorter than 17 characters */
  uint8_t Pad34[2];
  uint32_t ModHandle;      /* module handle; 0 is reported as error 1 by PElectro */
  uint8_t HostBytes40[16];
} TModuleEntry;
KOVRIM_ASSERT_SIZE(TModuleEntry, 56);
KOVRIM_ASSERT_FIELD(TModuleEntry, ModName, 0);
KOVRIM_ASSERT_FIELD(TModuleEntry, Pad34, 34);
KOVRIM_ASSERT_FIELD(TModuleEntry, ModHandle, 36);
KOVRIM_ASSERT_FIELD(TModuleEntry, HostBytes40, 40);

/* ---- TVisualRec: the on-screen control of a variable resistor or potentiometer --------- */
typedef struct TVisualRec {
  double VisLow;           /* 1.0, or 10.0 with the logarithmic law */
  double VisHigh;          /* 99.0, or 90.0 with the logarithmic law */
  int32_t VisColor;        /* 0xFFFFFF */
  int32_t VisSetting;      /* the setting in percent, rounded half to even */
  uint8_t VisAux[8];       /* zeros */
  int16_t VisKind;         /* 3 */
  uint8_t VisFlagA;        /* 1 */
  uint8_t Pad35;           /* not written */
  KovUtf16 VisCaption[31]; /* at most 30 characters and a null */
  uint8_t VisFlagB;        /* 0 */
  uint8_t Pad99;           /* not written */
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

/* ---- TOperaRec: the operating-point record of CalOpera --------------------------------- */
typedef struct TOperaRec {
  double OpValues[8];      /* all 0.0, then OpValues[0] := the element's resistance, ohm */
  uint16_t AuxWord;        /* 0 */
  uint8_t HostBytes66[6];  /* not written */
  double AuxValueA;        /* 0.0 */
  int32_t AuxIndexA;       /* -1 */
  uint8_t HostBytes84[4];  /* not written */
  double AuxValueB;        /* 0.0 */
  int32_t AuxIndexB;       /* -1 */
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

/* Unread argument bytes of CalCompo and CalOpera, passed by value. */
typedef struct TUnused8 { uint32_t Words[2]; } TUnused8;
typedef struct TUnused24 { uint32_t Words[6]; } TUnused24;
KOVRIM_ASSERT_SIZE(TUnused8, 8);
KOVRIM_ASSERT_SIZE(TUnused24, 24);

#pragma pack(pop)

/* ---- Refusals ---------------------------------------------------------------------------
 * A bad argument is refused with a structured exception raised to the caller (RaiseException,
 * non-continuable, no parameters). It is raised after the DLL has released its lock and its
 * own buffers and restored the caller's x87 control word; nothing is written after the point
 * of refusal. Catch it with __try/__except (or an SEH frame of your own). */
#define KOVRIM_E_RANGE 0xE04B5201u    /* index outside a host array, empty array, length below
                                         the minimum, too few fields in a values text */
#define KOVRIM_E_OVERFLOW 0xE04B5202u /* a 16-bit element counter or slot would pass 65535 */
#define KOVRIM_E_CONVERT 0xE04B5203u  /* a visual-control setting that is not a 32-bit integer */
#define KOVRIM_E_INTERNAL 0xE04B52FFu /* the DLL ran out of memory for its own buffers */

/* ---- Error reports ----------------------------------------------------------------------
 * A missing host function and the like go to the host window as one text:
 *   p = SendMessageW(HostWnd, KOVRIM_MSG_BUFFER, 10000, 0)   -> host buffer for the text
 *   (text copied to p, with its null; nothing is copied and nothing more sent when p is 0)
 *   SendMessageW(HostWnd, KOVRIM_MSG_SHOW, p, 0); SendMessageW(HostWnd, KOVRIM_MSG_DONE, p, 0)
 * from the thread of the call, after the DLL's lock is left and before the call returns, one
 * report at a time: the window's thread may call the exports while a worker thread reports. */
#define KOVRIM_MSG_BUFFER 1029 /* WM_USER + 5 */
#define KOVRIM_MSG_SHOW 1028   /* WM_USER + 4 */
#define KOVRIM_MSG_DONE 1030   /* WM_USER + 6 */

/* ---- The exports (stdcall, plain names) -------------------------------------------------
 * Texts for the host are null-terminated UTF-16 in caller buffers of MaxLen + 1 units.
 * Language arguments carry a Windows primary language identifier in the low 16 bits. */
#if defined(_WIN32) && !defined(_WIN64)
void KOVRIM_STDCALL PElectro(uint32_t AppHandle, void *HostWindow, uint32_t Lang,
                             TModuleEntry **Modules, uint32_t Unused5);

int32_t KOVRIM_STDCALL RInCompo(uint32_t Unused1, uint32_t Unused2, uint32_t Unused3,
                                uint32_t Unused4);
uint16_t KOVRIM_STDCALL GetTypOp(void);
/* Each buffer receives a length byte and that many 8-bit characters (no null). Only the
 * low 8 bits of a maximum length count. */
void KOVRIM_STDCALL Identity(uint8_t *DescriptionBuf, uint32_t DescriptionMax,
                             uint8_t *AuthorBuf, uint32_t AuthorMax,
                             uint8_t *VersionBuf, uint32_t VersionMax,
                             uint8_t *AddressBuf, uint32_t AddressMax,
                             uint8_t *ModuleBuf, uint32_t ModuleMax);
void KOVRIM_STDCALL GetCompo(wchar_t *Dest, int32_t MaxLen, uint32_t Lang, uint32_t Unused4);
uint8_t KOVRIM_STDCALL PrintCompo(uint32_t Unused1, wchar_t *Dest, int32_t MaxLen, int32_t Line,
                                  uint32_t Lang, uint32_t Unused6, TExtended *LineValueA,
                                  TExtended *LineValueB, uint8_t *EndFlag, uint32_t Unused10);

void KOVRIM_STDCALL GetValCompo(wchar_t *Dest, int32_t MaxLen, int32_t Kind, uint32_t Lang);

/* Bitmap handles (HBITMAP) returned belong to the caller; give each back through SupImage. */
void KOVRIM_STDCALL ImagCompo(int32_t Entry, void **Bitmap, uint32_t Unused3);
void KOVRIM_STDCALL DonneCompo(void **Bitmap, TCompoRec *Compo, uint32_t WithPoints);
void KOVRIM_STDCALL SupImage(void **Bitmap);
void KOVRIM_STDCALL PointCompo(TCompoRec *Compo);
uint8_t KOVRIM_STDCALL MakeCompo(uint32_t Unused1, uint32_t Index, TCompoRec **Compos,
                                 uint32_t Unused4, uint32_t Unused5, uint32_t Unused6,
                                 uint32_t Lang);
uint8_t KOVRIM_STDCALL ChangeCompo(uint32_t Unused1, uint32_t Index, uint32_t Unused3,
                                   TCompoRec **Compos, uint32_t Unused5, uint32_t Unused6,
                                   uint32_t Lang);
uint8_t KOVRIM_STDCALL NumChgCompo(uint32_t Unused1, uint32_t Index, uint32_t Unused3,
                                   TCompoRec **Compos, uint32_t Unused5, uint32_t Unused6,
                                   uint32_t Unused7, uint32_t Unused8, uint32_t Unused9);

/* Takes the whole instance record by value (6680 bytes) and removes 6688 bytes. */
int32_t KOVRIM_STDCALL TypeCompoVisual(TCompoRec CompoCopy, TVisualRec *Visual,
                                       uint32_t Unused3);

/* ParText fields are read at most 16 characters each: a field without a null is converted
 * as its 16 characters, never past the field. */
uint8_t KOVRIM_STDCALL InitParCompo(uint32_t Unused1, uint32_t Index, uint16_t *ElemSlot,
                                    TCompoRec **Compos, TElemRec **Elems, uint32_t Unused6,
                                    uint16_t *ElemCounter, uint32_t Unused8, uint32_t Lang,
                                    double *Values, uint32_t ValuesGiven);

void KOVRIM_STDCALL CtlValCompo(wchar_t *Text, int32_t MaxLen, int32_t Kind, uint32_t Lang,
                                uint32_t Unused5, uint32_t Unused6, uint32_t Unused7);

uint8_t KOVRIM_STDCALL CalCompo(uint32_t Mode, TCompoRec **Compos, TElemRec **Elems,
                                uint32_t Lang, uint32_t Unused5, int32_t ElemIndex,
                                TExtended **Currents, TExtended **LastVoltages,
                                TExtended *OutValue, TExtended **Voltages, int32_t Branch,
                                uint32_t Unused12, TExtended **Temps, TExtendedSlot SimTime,
                                TExtendedSlot AmbientTemp, TExtendedSlot TimeStep,
                                uint32_t Unused17, wchar_t *MsgBuf, int32_t MsgMax,
                                uint32_t Unused20, uint16_t *StepStatus, TUnused8 Unused22);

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

#endif /* KOVRIM_H */
