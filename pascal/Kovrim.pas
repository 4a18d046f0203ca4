{ Kovrim.pas: the binary interface of Kovrim.dll for Object Pascal hosts (Delphi, and Free
  Pascal in Delphi mode), the counterpart of include/kovrim.h. The header's comments (and
  the HTML reference made from them) describe what each export does; this unit gives the
  same records, constants and exports in Pascal's own types, with every size and field
  offset checked at compile time.

  Two ways to reach the exports:
  - static: the nineteen `external 'Kovrim.dll'` declarations below (the default);
  - dynamic: define KOVRIM_DYNAMIC_ONLY to leave the static ones out, and call
    KovrimLoad to fill a TKovrimApi record of procedure variables from a DLL you load.
  KovrimStaticApi fills the same record from the static declarations; the compiler checks
  there that both lists agree, argument for argument.

  Traps a Pascal host meets:
  - TypeCompoVisual takes the instance record by value: 6680 bytes copied onto the stack,
    6688 removed with the two slots after it. Declare it (as here) with a plain value
    parameter, never `const`: a `const` record parameter of a stdcall routine is passed by
    reference, which moves every later argument and leaves the stack unbalanced.
  - Host arrays are laid out as Delphi's dynamic arrays: reference count, element count,
    then the elements; the variable holds the address of element 0 (nil when empty). In
    Delphi an `array of TCompoRec` variable can be passed as it is. Free Pascal's dynamic
    arrays store the highest index (count - 1) where the count belongs, so a Free Pascal
    host builds its arrays with KovNewArray and frees them with KovFreeArray.
  - The exports that take an array by reference take the array variable itself (an untyped
    `var`): pass the variable, not its value. InitParCompo's Values is the other way round:
    the address of entry 0 (Pointer(MyValues)), or nil.
  - Pascal programs run with x87 control word $1372: invalid operation, division by zero
    and overflow unmasked. The DLL computes with exceptions masked and gives your control
    word back, so a degenerate parameter comes back as a NaN or an infinity in your record;
    loading and comparing that value in your code then raises EInvalidOp. Compare such
    results by their bits (KovSameExtended, KovIsNaNExtended), or mask first
    (SetExceptionMask in unit Math).
  - Extended is 10 bytes on 32-bit Windows in Delphi and Free Pascal: packed arrays of it
    have the 10-byte stride of the simulation arrays (TKovExtendedArray), and an Extended
    value argument takes a 12-byte slot, as the DLL expects. Do not build this unit for a
    64-bit target: the DLL is 32-bit, and Win64 Delphi's Extended has 8 bytes.
  - A refused argument raises a structured exception (KOVRIM_E_RANGE and the like). It
    reaches `try ... except on E: EExternal do` with the code in
    E.ExceptionRecord^.ExceptionCode (SysUtils must be in the program's uses list).
  - Boolean results are single bytes and are declared Byte here; UTF-16 text buffers are
    PWideChar with room for MaxLen + 1 characters. Identity's buffers are untyped: pass
    ShortString or string[N] variables with High(Buffer) as their maximum.
  - Handles have Windows' own types: HWND for PElectro's windows, HBITMAP variables for the
    bitmap arguments (ImagCompo, DonneCompo, SupImage).
  - Every record and array goes by reference as a var argument: pass the variable, or, when
    you hold a pointer to it (a PCompoRec, a pointer to an array variable), P^.
  - Error reports (messages 1029, 1028, 1030) are sent with SendMessageW from the thread
    that called the export. A call made from a worker thread therefore waits until the
    window's own thread handles them: that thread must not wait for the worker meanwhile. }
unit Kovrim;

{$IFDEF FPC}
  {$MODE DELPHI}
{$ENDIF}

interface

uses
  Windows;  { HWND and HBITMAP, the types of the handles the exports take }

const
  KovrimDll = 'Kovrim.dll';

  { The version of the binary interface this unit describes (Identity gives "V16.0") }
  KOVRIM_VERSION_MAJOR = 16;
  KOVRIM_VERSION_MINOR = 0;
  KOVRIM_VERSION_PATCH = 0;

  { Resistor kinds (TCompoRec.Kind) }
  rkStandard = 0;
  rkVariable = 1;
  rkPotentiometer = 2;
  rkThermistor = 3;
  rkVaristor = 4;
  rkTimeVariable = 5;

  { Circuit-element kinds (TElemRec.ElemKind) }
  KOVRIM_ELEM_STANDARD = 0;
  KOVRIM_ELEM_THERMISTOR = 3;
  KOVRIM_ELEM_VARISTOR = 4;
  KOVRIM_ELEM_TIME_VARIABLE = 5;
  KOVRIM_ELEM_CHAIN = 23;            { one half of a chain of kind 1 or 2 }
  KOVRIM_CHAIN_ELEM_CODE = 780174372; { $2E808424, ElemCode of the chain elements }

  KOVRIM_MAX_POINTS = 6;
  KOVRIM_PARTEXT_FIELDS = 20;
  KOVRIM_PARTEXT_CHARS = 16;         { at most 15 characters and a null }

  { Refusals: the codes of the structured exceptions raised by a refused call }
  KOVRIM_E_RANGE = $E04B5201;
  KOVRIM_E_OVERFLOW = $E04B5202;
  KOVRIM_E_CONVERT = $E04B5203;
  KOVRIM_E_INTERNAL = $E04B52FF;

  { Error reports: window messages sent to the host window }
  KOVRIM_MSG_BUFFER = 1029;          { WM_USER + 5: answer with the address of a text buffer }
  KOVRIM_MSG_SHOW = 1028;            { WM_USER + 4: wParam is that buffer, holding the text }
  KOVRIM_MSG_DONE = 1030;            { WM_USER + 6: the same buffer; the report is over }
  KOVRIM_REPORT_BUFFER_BYTES = 10000; { wParam of KOVRIM_MSG_BUFFER }

  { CalCompo modes, and the status word that modes 5 and 6 write }
  KOVRIM_MODE_CURRENT_VOLTAGE = 1;   { current by the law (0.001 scale); OutValue := V }
  KOVRIM_MODE_CURRENT = 2;           { current by the law (0.001 scale); OutValue := I }
  KOVRIM_MODE_ZERO_A = 3;            { OutValue := +0.0 }
  KOVRIM_MODE_ZERO_B = 4;            { OutValue := +0.0 }
  KOVRIM_MODE_STEP = 5;              { current (0.000001 scale), power, message, heating }
  KOVRIM_MODE_STATUS = 6;            { StepStatus := 4 only }
  KOVRIM_STEP_STATUS_DONE = 4;

type
  { The 8 bytes before element 0 of a host array }
  TKovArrayHeader = packed record
    RefCount: LongInt;               { the host run-time's }
    Count: LongInt;                  { number of elements }
  end;
  PKovArrayHeader = ^TKovArrayHeader;

  { An 80-bit extended value: Pascal's own Extended (10 bytes on 32-bit Windows). A value
    argument of it takes a 12-byte slot, as the DLL's TExtendedSlot arguments do. }
  TExtended = Extended;
  { The simulation arrays: extended values at a stride of 10 bytes }
  TKovExtendedArray = packed array[0..MaxInt div 16] of Extended;
  PKovExtendedArray = ^TKovExtendedArray;

  TConnectionPoint = packed record
    X: SmallInt;
    Y: SmallInt;
    HostBytes: array[0..6] of Byte;  { the host's, never written }
    Flag: Byte;                      { written 0 }
  end;
  PConnectionPoint = ^TConnectionPoint;

  TCompoRec = packed record
    CompoCode: LongWord;
    Kind: Word;
    Name: array[0..9] of WideChar;   { "Res", null-padded }
    HostBytes26: array[0..9] of Byte;
    SymWidth: Word;
    SymHeight: Word;
    HostBytes40: array[0..3] of Byte;
    Number: Word;
    HostBytes46: array[0..3] of Byte;
    PointCount: Word;
    Points: array[0..KOVRIM_MAX_POINTS - 1] of TConnectionPoint;
    HostBytes124: array[0..5541] of Byte;
    ParText: array[0..KOVRIM_PARTEXT_FIELDS - 1, 0..KOVRIM_PARTEXT_CHARS - 1] of WideChar;
    HostBytes6306: array[0..373] of Byte;
  end;
  PCompoRec = ^TCompoRec;
  TCompoArray = packed array[0..MaxInt div SizeOf(TCompoRec) - 1] of TCompoRec;
  PCompoArray = ^TCompoArray;

  TElemRec = packed record
    ElemCode: LongWord;
    ElemKind: Word;
    Pad6: array[0..1] of Byte;
    CompoIndex: LongInt;
    ElemReserved: LongWord;
    ElemNumber: Word;
    PinCount: Word;
    HostBytes20: array[0..3] of Byte;
    LinkACode: LongWord;
    LinkANumber: Word;
    LinkAPin: Byte;
    HostBytes31: array[0..4] of Byte;
    LinkBCode: LongWord;
    LinkBNumber: Word;
    LinkBPin: Byte;
    HostByte43: Byte;
    PointA: SmallInt;
    PointB: SmallInt;
    HostBytes48: array[0..23] of Byte;
    ParVal: array[0..9] of Double;
  end;
  PElemRec = ^TElemRec;
  TElemArray = packed array[0..MaxInt div SizeOf(TElemRec) - 1] of TElemRec;
  PElemArray = ^TElemArray;

  TModuleEntry = packed record
    ModName: array[0..16] of WideChar;
    Pad34: array[0..1] of Byte;
    ModHandle: LongWord;
    HostBytes40: array[0..15] of Byte;
  end;
  PModuleEntry = ^TModuleEntry;
  TModuleArray = packed array[0..MaxInt div SizeOf(TModuleEntry) - 1] of TModuleEntry;
  PModuleArray = ^TModuleArray;

  TVisualRec = packed record
    VisLow: Double;
    VisHigh: Double;
    VisColor: LongInt;
    VisSetting: LongInt;
    VisAux: array[0..7] of Byte;
    VisKind: SmallInt;
    VisFlagA: Byte;
    Pad35: Byte;
    VisCaption: array[0..30] of WideChar;
    VisFlagB: Byte;
    Pad99: Byte;
  end;
  PVisualRec = ^TVisualRec;

  TOperaRec = packed record
    OpValues: array[0..7] of Double;
    AuxWord: Word;
    HostBytes66: array[0..5] of Byte;
    AuxValueA: Double;
    AuxIndexA: LongInt;
    HostBytes84: array[0..3] of Byte;
    AuxValueB: Double;
    AuxIndexB: LongInt;
  end;
  POperaRec = ^TOperaRec;

  { Unread argument bytes of CalCompo (8) and CalOpera (24); the declarations below pass them
    as two and six LongWords, the same bytes. }
  TUnused8 = packed record
    Words: array[0..1] of LongWord;
  end;
  TUnused24 = packed record
    Words: array[0..5] of LongWord;
  end;

{ Every size and field offset that include/kovrim.h asserts, asserted again here: each array
  type below has a negative length, and so fails to compile, when one of its checks does not
  hold. }
type
  TKovLayoutCheck = packed record
    ArrayHeader: array[0..Ord((SizeOf(TKovArrayHeader) = 8) and
      (NativeUInt(@TKovArrayHeader(nil^).RefCount) = 0) and
      (NativeUInt(@TKovArrayHeader(nil^).Count) = 4)) - 1] of Byte;
    Extended: array[0..Ord((SizeOf(TExtended) = 10)) - 1] of Byte;
    ConnectionPoint: array[0..Ord((SizeOf(TConnectionPoint) = 12) and
      (NativeUInt(@TConnectionPoint(nil^).X) = 0) and
      (NativeUInt(@TConnectionPoint(nil^).Y) = 2) and
      (NativeUInt(@TConnectionPoint(nil^).HostBytes) = 4) and
      (NativeUInt(@TConnectionPoint(nil^).Flag) = 11)) - 1] of Byte;
    CompoRec: array[0..Ord((SizeOf(TCompoRec) = 6680) and
      (NativeUInt(@TCompoRec(nil^).CompoCode) = 0) and
      (NativeUInt(@TCompoRec(nil^).Kind) = 4) and (NativeUInt(@TCompoRec(nil^).Name) = 6) and
      (NativeUInt(@TCompoRec(nil^).HostBytes26) = 26) and
      (NativeUInt(@TCompoRec(nil^).SymWidth) = 36) and
      (NativeUInt(@TCompoRec(nil^).SymHeight) = 38) and
      (NativeUInt(@TCompoRec(nil^).HostBytes40) = 40) and
      (NativeUInt(@TCompoRec(nil^).Number) = 44) and
      (NativeUInt(@TCompoRec(nil^).HostBytes46) = 46) and
      (NativeUInt(@TCompoRec(nil^).PointCount) = 50) and
      (NativeUInt(@TCompoRec(nil^).Points) = 52) and
      (NativeUInt(@TCompoRec(nil^).HostBytes124) = 124) and
      (NativeUInt(@TCompoRec(nil^).ParText) = 5666) and
      (NativeUInt(@TCompoRec(nil^).HostBytes6306) = 6306)) - 1] of Byte;
    ElemRec: array[0..Ord((SizeOf(TElemRec) = 152) and
      (NativeUInt(@TElemRec(nil^).ElemCode) = 0) and
      (NativeUInt(@TElemRec(nil^).ElemKind) = 4) and (NativeUInt(@TElemRec(nil^).Pad6) = 6) and
      (NativeUInt(@TElemRec(nil^).CompoIndex) = 8) and
      (NativeUInt(@TElemRec(nil^).ElemReserved) = 12) and
      (NativeUInt(@TElemRec(nil^).ElemNumber) = 16) and
      (NativeUInt(@TElemRec(nil^).PinCount) = 18) and
      (NativeUInt(@TElemRec(nil^).HostBytes20) = 20) and
      (NativeUInt(@TElemRec(nil^).LinkACode) = 24) and
      (NativeUInt(@TElemRec(nil^).LinkANumber) = 28) and
      (NativeUInt(@TElemRec(nil^).LinkAPin) = 30) and
      (NativeUInt(@TElemRec(nil^).HostBytes31) = 31) and
      (NativeUInt(@TElemRec(nil^).LinkBCode) = 36) and
      (NativeUInt(@TElemRec(nil^).LinkBNumber) = 40) and
      (NativeUInt(@TElemRec(nil^).LinkBPin) = 42) and
      (NativeUInt(@TElemRec(nil^).HostByte43) = 43) and
      (NativeUInt(@TElemRec(nil^).PointA) = 44) and
      (NativeUInt(@TElemRec(nil^).PointB) = 46) and
      (NativeUInt(@TElemRec(nil^).HostBytes48) = 48) and
      (NativeUInt(@TElemRec(nil^).ParVal) = 72)) - 1] of Byte;
    ModuleEntry: array[0..Ord((SizeOf(TModuleEntry) = 56) and
      (NativeUInt(@TModuleEntry(nil^).ModName) = 0) and
      (NativeUInt(@TModuleEntry(nil^).Pad34) = 34) and
      (NativeUInt(@TModuleEntry(nil^).ModHandle) = 36) and
      (NativeUInt(@TModuleEntry(nil^).HostBytes40) = 40)) - 1] of Byte;
    VisualRec: array[0..Ord((SizeOf(TVisualRec) = 100) and
      (NativeUInt(@TVisualRec(nil^).VisLow) = 0) and
      (NativeUInt(@TVisualRec(nil^).VisHigh) = 8) and
      (NativeUInt(@TVisualRec(nil^).VisColor) = 16) and
      (NativeUInt(@TVisualRec(nil^).VisSetting) = 20) and
      (NativeUInt(@TVisualRec(nil^).VisAux) = 24) and
      (NativeUInt(@TVisualRec(nil^).VisKind) = 32) and
      (NativeUInt(@TVisualRec(nil^).VisFlagA) = 34) and
      (NativeUInt(@TVisualRec(nil^).Pad35) = 35) and
      (NativeUInt(@TVisualRec(nil^).VisCaption) = 36) and
      (NativeUInt(@TVisualRec(nil^).VisFlagB) = 98) and
      (NativeUInt(@TVisualRec(nil^).Pad99) = 99)) - 1] of Byte;
    OperaRec: array[0..Ord((SizeOf(TOperaRec) = 100) and
      (NativeUInt(@TOperaRec(nil^).OpValues) = 0) and
      (NativeUInt(@TOperaRec(nil^).AuxWord) = 64) and
      (NativeUInt(@TOperaRec(nil^).HostBytes66) = 66) and
      (NativeUInt(@TOperaRec(nil^).AuxValueA) = 72) and
      (NativeUInt(@TOperaRec(nil^).AuxIndexA) = 80) and
      (NativeUInt(@TOperaRec(nil^).HostBytes84) = 84) and
      (NativeUInt(@TOperaRec(nil^).AuxValueB) = 88) and
      (NativeUInt(@TOperaRec(nil^).AuxIndexB) = 96)) - 1] of Byte;
    Unused8: array[0..Ord((SizeOf(TUnused8) = 8)) - 1] of Byte;
    Unused24: array[0..Ord((SizeOf(TUnused24) = 24)) - 1] of Byte;
  end;

{ ---- The exports, as procedure types (one list, shared by both ways of binding) ----------
  Host arrays by reference are untyped `var` arguments: pass the array variable. }
type
  TPElectro = procedure(AppHandle: HWND; HostWindow: HWND; Lang: LongWord;
    var Modules; Unused5: LongWord); stdcall;
  TRInCompo = function(Unused1, Unused2, Unused3, Unused4: LongWord): LongInt; stdcall;
  TGetTypOp = function: Word; stdcall;
  { Identity's buffers are untyped: any ShortString or string[N] variable (pass High(Buf) as its
    maximum), or an array of bytes. }
  TIdentity = procedure(var Description; DescriptionMax: LongWord; var Author;
    AuthorMax: LongWord; var Version; VersionMax: LongWord; var Address;
    AddressMax: LongWord; var ModuleName; ModuleMax: LongWord); stdcall;
  TGetCompo = procedure(Dest: PWideChar; MaxLen: LongInt; Lang: LongWord;
    Unused4: LongWord); stdcall;
  TPrintCompo = function(Unused1: LongWord; Dest: PWideChar; MaxLen: LongInt; Line: LongInt;
    Lang: LongWord; Unused6: LongWord; var LineValueA: Extended; var LineValueB: Extended;
    var EndFlag: Byte; Unused10: LongWord): Byte; stdcall;
  TGetValCompo = procedure(Dest: PWideChar; MaxLen: LongInt; Kind: LongInt;
    Lang: LongWord); stdcall;
  TImagCompo = procedure(Entry: LongInt; var Bitmap: HBITMAP; Unused3: LongWord); stdcall;
  TDonneCompo = procedure(var Bitmap: HBITMAP; var Compo: TCompoRec;
    WithPoints: LongWord); stdcall;
  TSupImage = procedure(var Bitmap: HBITMAP); stdcall;
  TPointCompo = procedure(var Compo: TCompoRec); stdcall;
  TMakeCompo = function(Unused1: LongWord; Index: LongWord; var Compos;
    Unused4, Unused5, Unused6: LongWord; Lang: LongWord): Byte; stdcall;
  TChangeCompo = function(Unused1: LongWord; Index: LongWord; Unused3: LongWord; var Compos;
    Unused5, Unused6: LongWord; Lang: LongWord): Byte; stdcall;
  TNumChgCompo = function(Unused1: LongWord; Index: LongWord; Unused3: LongWord; var Compos;
    Unused5, Unused6, Unused7, Unused8, Unused9: LongWord): Byte; stdcall;
  { CompoCopy by value, never const: see the traps above }
  TTypeCompoVisual = function(CompoCopy: TCompoRec; var Visual: TVisualRec;
    Unused3: LongWord): LongInt; stdcall;
  TInitParCompo = function(Unused1: LongWord; Index: LongWord; var ElemSlot: Word;
    var Compos; var Elems; Unused6: LongWord; var ElemCounter: Word; Unused8: LongWord;
    Lang: LongWord; Values: Pointer; ValuesGiven: LongWord): Byte; stdcall;
  TCtlValCompo = procedure(Text: PWideChar; MaxLen: LongInt; Kind: LongInt; Lang: LongWord;
    Unused5, Unused6, Unused7: LongWord); stdcall;
  TCalCompo = function(Mode: LongWord; var Compos; var Elems; Lang: LongWord;
    Unused5: LongWord; ElemIndex: LongInt; var Currents; var LastVoltages;
    var OutValue: Extended; var Voltages; Branch: LongInt; Unused12: LongWord; var Temps;
    SimTime: Extended; AmbientTemp: Extended; TimeStep: Extended; Unused17: LongWord;
    MsgBuf: PWideChar; MsgMax: LongInt; Unused20: LongWord; var StepStatus: Word;
    Unused22a, Unused22b: LongWord): Byte; stdcall;
  TCalOpera = function(Unused1: LongWord; var Elems; var Voltages; Unused4: LongWord;
    Lang: LongWord; Unused6: LongWord; ElemIndex: LongInt; Unused8: LongWord;
    var Op: TOperaRec; Branch: LongInt; Unused11: LongWord; SimTime: Extended;
    AmbientTemp: Extended; Unused14a, Unused14b, Unused14c, Unused14d, Unused14e,
    Unused14f: LongWord; var Temps): Byte; stdcall;

  { The host math library's two exports, as Kovrim calls them (include/kovrim_numlib.h
    describes the contract): looked up by these plain names in the module-list entry
    "numlib.dll", called with CompoLock held and x87 control word $037F. A Pascal math
    library exports functions of these types:
      function StrKyvToFloat(Text: PWideChar): Extended; stdcall;
      function StrToStrKyv(Text: PWideChar; Capacity: LongInt): Byte; stdcall;
      exports StrKyvToFloat, StrToStrKyv;
    StrKyvToFloat: the value of the null-terminated text, NaN when it has none.
    StrToStrKyv: rewrites the text in place in the host's form within Capacity characters
    (the null included); 0 when done, non-zero when the text has no value or does not fit. }
  TStrKyvToFloat = function(Text: PWideChar): Extended; stdcall;
  TStrToStrKyv = function(Text: PWideChar; Capacity: LongInt): Byte; stdcall;

  { The nineteen exports as procedure variables (the dynamic-loading variant) }
  TKovrimApi = record
    PElectro: TPElectro;
    RInCompo: TRInCompo;
    GetTypOp: TGetTypOp;
    Identity: TIdentity;
    GetCompo: TGetCompo;
    PrintCompo: TPrintCompo;
    GetValCompo: TGetValCompo;
    ImagCompo: TImagCompo;
    DonneCompo: TDonneCompo;
    SupImage: TSupImage;
    PointCompo: TPointCompo;
    MakeCompo: TMakeCompo;
    ChangeCompo: TChangeCompo;
    NumChgCompo: TNumChgCompo;
    TypeCompoVisual: TTypeCompoVisual;
    InitParCompo: TInitParCompo;
    CtlValCompo: TCtlValCompo;
    CalCompo: TCalCompo;
    CalOpera: TCalOpera;
  end;

{ Loads the DLL at DllPath and fills Api with its nineteen exports. Returns the module
  handle, or 0 (and Api cleared) when the DLL or one of the exports is missing. }
function KovrimLoad(const DllPath: string; out Api: TKovrimApi): LongWord;

{$IFNDEF KOVRIM_DYNAMIC_ONLY}
{ ---- The exports, bound statically -------------------------------------------------------}
procedure PElectro(AppHandle: HWND; HostWindow: HWND; Lang: LongWord;
  var Modules; Unused5: LongWord); stdcall; external KovrimDll name 'PElectro';
function RInCompo(Unused1, Unused2, Unused3, Unused4: LongWord): LongInt; stdcall;
  external KovrimDll name 'RInCompo';
function GetTypOp: Word; stdcall; external KovrimDll name 'GetTypOp';
procedure Identity(var Description; DescriptionMax: LongWord; var Author;
  AuthorMax: LongWord; var Version; VersionMax: LongWord; var Address;
  AddressMax: LongWord; var ModuleName; ModuleMax: LongWord); stdcall;
  external KovrimDll name 'Identity';
procedure GetCompo(Dest: PWideChar; MaxLen: LongInt; Lang: LongWord; Unused4: LongWord);
  stdcall; external KovrimDll name 'GetCompo';
function PrintCompo(Unused1: LongWord; Dest: PWideChar; MaxLen: LongInt; Line: LongInt;
  Lang: LongWord; Unused6: LongWord; var LineValueA: Extended; var LineValueB: Extended;
  var EndFlag: Byte; Unused10: LongWord): Byte; stdcall; external KovrimDll name 'PrintCompo';
procedure GetValCompo(Dest: PWideChar; MaxLen: LongInt; Kind: LongInt; Lang: LongWord);
  stdcall; external KovrimDll name 'GetValCompo';
procedure ImagCompo(Entry: LongInt; var Bitmap: HBITMAP; Unused3: LongWord); stdcall;
  external KovrimDll name 'ImagCompo';
procedure DonneCompo(var Bitmap: HBITMAP; var Compo: TCompoRec; WithPoints: LongWord);
  stdcall; external KovrimDll name 'DonneCompo';
procedure SupImage(var Bitmap: HBITMAP); stdcall; external KovrimDll name 'SupImage';
procedure PointCompo(var Compo: TCompoRec); stdcall; external KovrimDll name 'PointCompo';
function MakeCompo(Unused1: LongWord; Index: LongWord; var Compos;
  Unused4, Unused5, Unused6: LongWord; Lang: LongWord): Byte; stdcall;
  external KovrimDll name 'MakeCompo';
function ChangeCompo(Unused1: LongWord; Index: LongWord; Unused3: LongWord; var Compos;
  Unused5, Unused6: LongWord; Lang: LongWord): Byte; stdcall;
  external KovrimDll name 'ChangeCompo';
function NumChgCompo(Unused1: LongWord; Index: LongWord; Unused3: LongWord; var Compos;
  Unused5, Unused6, Unused7, Unused8, Unused9: LongWord): Byte; stdcall;
  external KovrimDll name 'NumChgCompo';
function TypeCompoVisual(CompoCopy: TCompoRec; var Visual: TVisualRec;
  Unused3: LongWord): LongInt; stdcall; external KovrimDll name 'TypeCompoVisual';
function InitParCompo(Unused1: LongWord; Index: LongWord; var ElemSlot: Word;
  var Compos; var Elems; Unused6: LongWord; var ElemCounter: Word; Unused8: LongWord;
  Lang: LongWord; Values: Pointer; ValuesGiven: LongWord): Byte; stdcall;
  external KovrimDll name 'InitParCompo';
procedure CtlValCompo(Text: PWideChar; MaxLen: LongInt; Kind: LongInt; Lang: LongWord;
  Unused5, Unused6, Unused7: LongWord); stdcall; external KovrimDll name 'CtlValCompo';
function CalCompo(Mode: LongWord; var Compos; var Elems; Lang: LongWord;
  Unused5: LongWord; ElemIndex: LongInt; var Currents; var LastVoltages;
  var OutValue: Extended; var Voltages; Branch: LongInt; Unused12: LongWord; var Temps;
  SimTime: Extended; AmbientTemp: Extended; TimeStep: Extended; Unused17: LongWord;
  MsgBuf: PWideChar; MsgMax: LongInt; Unused20: LongWord; var StepStatus: Word;
  Unused22a, Unused22b: LongWord): Byte; stdcall; external KovrimDll name 'CalCompo';
function CalOpera(Unused1: LongWord; var Elems; var Voltages; Unused4: LongWord;
  Lang: LongWord; Unused6: LongWord; ElemIndex: LongInt; Unused8: LongWord;
  var Op: TOperaRec; Branch: LongInt; Unused11: LongWord; SimTime: Extended;
  AmbientTemp: Extended; Unused14a, Unused14b, Unused14c, Unused14d, Unused14e,
  Unused14f: LongWord; var Temps): Byte; stdcall; external KovrimDll name 'CalOpera';

{ Fills Api from the static declarations; the assignments make the compiler check that
  they and the procedure types agree. }
procedure KovrimStaticApi(out Api: TKovrimApi);
{$ENDIF}

{ ---- Host arrays in the DLL's layout -----------------------------------------------------}

{ A new zero-filled array of Count elements of ElementSize bytes, reference count 1; returns
  the address of element 0, which goes into the host's array variable (nil for Count 0). }
function KovNewArray(ElementSize, Count: LongInt): Pointer;
{ Frees an array made by KovNewArray and sets the variable to nil. }
procedure KovFreeArray(var First: Pointer);
{ The header before element 0 (First must not be nil). }
function KovArrayHeader(First: Pointer): PKovArrayHeader;
{ The element count: 0 for nil. }
function KovArrayCount(First: Pointer): LongInt;

{ ---- Extended values compared by their bits ---------------------------------------------}
function KovSameExtended(const A, B: Extended): Boolean;
function KovIsNaNExtended(const A: Extended): Boolean;

implementation

uses
  SysUtils;

function KovNewArray(ElementSize, Count: LongInt): Pointer;
var
  Block: PKovArrayHeader;
  Bytes: NativeUInt;
begin
  Result := nil;
  if Count <= 0 then
    Exit;
  Bytes := SizeOf(TKovArrayHeader) + NativeUInt(ElementSize) * NativeUInt(Count);
  GetMem(Block, Bytes);
  FillChar(Block^, Bytes, 0);
  Block^.RefCount := 1;
  Block^.Count := Count;
  Result := PAnsiChar(Block) + SizeOf(TKovArrayHeader);
end;

procedure KovFreeArray(var First: Pointer);
begin
  if First <> nil then
    FreeMem(KovArrayHeader(First));
  First := nil;
end;

function KovArrayHeader(First: Pointer): PKovArrayHeader;
begin
  Result := PKovArrayHeader(PAnsiChar(First) - SizeOf(TKovArrayHeader));
end;

function KovArrayCount(First: Pointer): LongInt;
begin
  if First = nil then
    Result := 0
  else
    Result := KovArrayHeader(First)^.Count;
end;

function KovSameExtended(const A, B: Extended): Boolean;
begin
  Result := CompareMem(@A, @B, 10);
end;

function KovIsNaNExtended(const A: Extended): Boolean;
type
  TBits = packed record
    Significand: UInt64;
    SignExponent: Word;
  end;
begin
  { exponent all ones and a fraction other than zero (the integer bit is bit 63) }
  Result := (TBits(A).SignExponent and $7FFF = $7FFF) and
    (TBits(A).Significand and UInt64($7FFFFFFFFFFFFFFF) <> 0);
end;

function KovrimLoad(const DllPath: string; out Api: TKovrimApi): LongWord;
var
  Handle: HMODULE;
  Ok: Boolean;

  function Bind(const Name: AnsiString): Pointer;
  begin
    Result := GetProcAddress(Handle, PAnsiChar(Name));
    if Result = nil then
      Ok := False;
  end;

begin
  FillChar(Api, SizeOf(Api), 0);
  Result := 0;
  Handle := LoadLibrary(PChar(DllPath));
  if Handle = 0 then
    Exit;
  Ok := True;
  @Api.PElectro := Bind('PElectro');
  @Api.RInCompo := Bind('RInCompo');
  @Api.GetTypOp := Bind('GetTypOp');
  @Api.Identity := Bind('Identity');
  @Api.GetCompo := Bind('GetCompo');
  @Api.PrintCompo := Bind('PrintCompo');
  @Api.GetValCompo := Bind('GetValCompo');
  @Api.ImagCompo := Bind('ImagCompo');
  @Api.DonneCompo := Bind('DonneCompo');
  @Api.SupImage := Bind('SupImage');
  @Api.PointCompo := Bind('PointCompo');
  @Api.MakeCompo := Bind('MakeCompo');
  @Api.ChangeCompo := Bind('ChangeCompo');
  @Api.NumChgCompo := Bind('NumChgCompo');
  @Api.TypeCompoVisual := Bind('TypeCompoVisual');
  @Api.InitParCompo := Bind('InitParCompo');
  @Api.CtlValCompo := Bind('CtlValCompo');
  @Api.CalCompo := Bind('CalCompo');
  @Api.CalOpera := Bind('CalOpera');
  if not Ok then
  begin
    FreeLibrary(Handle);
    FillChar(Api, SizeOf(Api), 0);
    Exit;
  end;
  Result := Handle;
end;

{$IFNDEF KOVRIM_DYNAMIC_ONLY}
procedure KovrimStaticApi(out Api: TKovrimApi);
begin
  Api.PElectro := PElectro;
  Api.RInCompo := RInCompo;
  Api.GetTypOp := GetTypOp;
  Api.Identity := Identity;
  Api.GetCompo := GetCompo;
  Api.PrintCompo := PrintCompo;
  Api.GetValCompo := GetValCompo;
  Api.ImagCompo := ImagCompo;
  Api.DonneCompo := DonneCompo;
  Api.SupImage := SupImage;
  Api.PointCompo := PointCompo;
  Api.MakeCompo := MakeCompo;
  Api.ChangeCompo := ChangeCompo;
  Api.NumChgCompo := NumChgCompo;
  Api.TypeCompoVisual := TypeCompoVisual;
  Api.InitParCompo := InitParCompo;
  Api.CtlValCompo := CtlValCompo;
  Api.CalCompo := CalCompo;
  Api.CalOpera := CalOpera;
end;
{$ENDIF}

end.
