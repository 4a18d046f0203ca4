{ A host of Kovrim.dll in Object Pascal, through the kit's unit Kovrim.pas alone, written as a
  Delphi host writes it: HBITMAP and HWND variables, string[N] buffers for Identity, records
  and arrays passed as variables or through the pointers a host holds. It makes the window
  that takes the plug-in's error reports (and provokes one), binds to the math library (and
  calls it itself through the unit's prototypes), reads the catalogue, checks a values text,
  writes the element of a standard resistor, takes a step and catches a refusal, checking each
  result. Prints the report and the refusal it met, then "N passed, M failed"; exits 1 on a
  failure.

  Build (KIT: the unpacked kit), with Delphi:
    dcc32 -UKIT\share\kovrim\pascal KovrimHost.dpr
  or with Free Pascal's i386-win32 cross compiler in FPC, as KIT/share/kovrim/pascal/fpc-cross.sh
  makes it on Debian (its RTL units in FPC/rtl-units; every -Fu folder written without a space):
    FPC/bin/ppcross386 -Twin32 -Mdelphi -FuFPC/rtl-units -FuKIT/share/kovrim/pascal KovrimHost.dpr
  and run KovrimHost.exe with Kovrim.dll (KIT/bin) and the math library (KIT/tools/numlib.dll)
  beside it. }
program KovrimHost;

{$APPTYPE CONSOLE}
{$IFDEF FPC}
  {$MODE DELPHI}
{$ENDIF}

uses
  Windows, SysUtils, Kovrim;

const
  English = 9;

var
  Passed, Failed: Integer;

procedure Check(Ok: Boolean; const What: string);
begin
  if Ok then
    Inc(Passed)
  else
  begin
    Inc(Failed);
    WriteLn('FAILED: ', What);
  end;
end;

{ A text into a buffer of WideChar, with its null. }
procedure PutText(const Text: WideString; var Buffer: array of WideChar);
begin
  FillChar(Buffer[0], Length(Buffer) * SizeOf(WideChar), 0);
  Move(PWideChar(Text)^, Buffer[0], Length(Text) * SizeOf(WideChar));
end;

{ Host arrays in the DLL's layout. A Delphi `array of TCompoRec` has it already; Free Pascal's
  dynamic arrays do not, so this host makes its arrays with the unit's KovNewArray. The
  variable holds the address of element 0 and is passed as it is. }
var
  Modules, Compos, Elems, Voltages, Currents, LastVoltages, Temps: Pointer;
  NumLib: HMODULE;

{ Error reports: three messages sent to the window given to PElectro. The host answers 1029
  with a buffer of 10000 bytes, copies the text (UTF-16) out of it at 1028, since the next
  report writes the same buffer, and takes 1030 as the report's end. }
var
  ReportBuffer: array[0..KOVRIM_REPORT_BUFFER_BYTES div SizeOf(WideChar) - 1] of WideChar;
  LastReport: WideString;
  ReportsDone: Integer;

function ReportWindowProc(Window: HWND; Message: UINT; WParam: WPARAM; LParam: LPARAM): LRESULT;
  stdcall;
begin
  Result := 0;
  case Message of
    KOVRIM_MSG_BUFFER: Result := LRESULT(@ReportBuffer[0]);
    KOVRIM_MSG_SHOW: LastReport := PWideChar(WParam);
    KOVRIM_MSG_DONE: Inc(ReportsDone);
  else
    Result := DefWindowProcW(Window, Message, WParam, LParam);
  end;
end;

{ A message-only window: the reports come from the thread that calls the export, and a window
  of that thread gets them at once, without a message loop. }
function CreateReportWindow: HWND;
const
  HWND_MESSAGE = HWND(-3);
var
  WindowClass: TWndClassW;
begin
  FillChar(WindowClass, SizeOf(WindowClass), 0);
  WindowClass.lpfnWndProc := @ReportWindowProc;
  WindowClass.hInstance := HInstance;
  WindowClass.lpszClassName := 'KovrimReports';
  RegisterClassW(WindowClass);
  Result := CreateWindowExW(0, 'KovrimReports', '', 0, 0, 0, 0, 0, HWND_MESSAGE, 0, HInstance, nil);
end;

procedure Bind;
const
  Name: WideString = 'numlib.dll';
var
  Entry: PModuleEntry;
  ToFloat: TStrKyvToFloat;
  ToText: TStrToStrKyv;
  Text: array[0..15] of WideChar;
  Api: TKovrimApi;
  ReportWindow: HWND;
begin
  { A module list whose entry has handle 0 (a module that failed to load) is reported to the
    window and binds nothing; then the list with the math library binds it. }
  ReportWindow := CreateReportWindow;
  Check(ReportWindow <> 0, 'the report window is made');
  Modules := KovNewArray(SizeOf(TModuleEntry), 1);
  Entry := @PModuleArray(Modules)^[0];
  Move(PWideChar(Name)^, Entry^.ModName, (Length(Name) + 1) * SizeOf(WideChar));
  Entry^.ModHandle := 0;
  PElectro(0, ReportWindow, English, Modules, 0);
  WriteLn('Report: ', LastReport);
  Check((ReportsDone = 1) and (LastReport = '0101;Kovrim.dll; Handle=0, error = 1'),
    'a module of handle 0 is reported to the window');

  NumLib := LoadLibrary('numlib.dll');
  Check(NumLib <> 0, 'numlib.dll loads');
  Entry^.ModHandle := NumLib;
  PElectro(0, ReportWindow, English, Modules, 0);

  { The math library's two exports, through the unit's prototypes of them }
  ToFloat := TStrKyvToFloat(GetProcAddress(NumLib, 'StrKyvToFloat'));
  ToText := TStrToStrKyv(GetProcAddress(NumLib, 'StrToStrKyv'));
  PutText('4k7', Text);
  Check(Assigned(ToFloat) and (ToFloat(Text) = 4700), 'StrKyvToFloat reads 4k7 as 4700');
  PutText('4700', Text);
  Check(Assigned(ToText) and (ToText(Text, Length(Text)) = 0) and (WideString(Text) = '4.7k'),
    'StrToStrKyv writes 4700 as 4.7k');

  { The same exports bound at run time }
  Check((KovrimLoad('Kovrim.dll', Api) <> 0) and (Api.GetTypOp() = 2), 'KovrimLoad binds them');
end;

procedure ReadTheCatalogue;
var
  Description, Author, Address, ModuleName: string[63];
  Version: string[15];
  Text: array[0..255] of WideChar;
  Picture: HBITMAP;
  Info: Windows.BITMAP;
begin
  Identity(Description, High(Description), Author, High(Author), Version, High(Version),
    Address, High(Address), ModuleName, High(ModuleName));
  Check((Version = 'V16.0') and (ModuleName = 'Kovrim'), 'Identity fills string[N] buffers');

  GetCompo(Text, High(Text), English, 0);
  Check(Copy(WideString(Text), 1, 21) = 'PResistors;IStandard;', 'GetCompo gives the catalogue');

  Picture := 0;
  ImagCompo(4, Picture, 0);
  Check((Picture <> 0) and (GetObject(Picture, SizeOf(Info), @Info) <> 0) and
    (Info.bmWidth = 16) and (Info.bmHeight = 16), 'ImagCompo gives a 16 x 16 HBITMAP');
  SupImage(Picture);
  Check(Picture = 0, 'SupImage deletes it and clears the variable');
end;

procedure MakeAResistor;
const
  Typed: WideString = '1234;2;E12;3900;2;10;0.01;';
  Fields: array[0..6] of WideString = ('1.2k', '2', 'E12', '3900', '2', '10', '0.01');
var
  Values: array[0..63] of WideChar;
  Compo: PCompoRec;
  Loose: TCompoRec;
  Slot, Counter: Word;
  I: Integer;
begin
  { CtlValCompo mends the typed values in place: 1234 ohm snapped to 1.2k in series E12 }
  PutText(Typed, Values);
  CtlValCompo(Values, High(Values), rkStandard, English, 0, 0, 0);
  Check(WideString(Values) = '1.2k;2;E12;3900;2;10;0.01;', 'CtlValCompo mends the values');

  { A new instance, passed as the array variable; a record through the pointer a host holds }
  Compos := KovNewArray(SizeOf(TCompoRec), 1);
  Compo := @PCompoArray(Compos)^[0];
  Compo^.CompoCode := $4B000001;
  Compo^.Kind := rkStandard;
  Compo^.Number := 1;
  Check(MakeCompo(0, 0, Compos, 0, 0, 0, English) = 1, 'MakeCompo takes the array variable');
  Check((Compo^.Name[0] = 'R') and (Compo^.Name[2] = 's') and (Compo^.Name[3] = #0),
    'MakeCompo names the instance Res');
  PointCompo(Compo^);
  Check((Compo^.PointCount = 2) and (Compo^.Points[1].Y = 15), 'PointCompo takes Compo^');
  FillChar(Loose, SizeOf(Loose), 0);
  Loose.Kind := rkPotentiometer;
  PointCompo(Loose);
  Check((Loose.SymHeight = 32) and (Loose.PointCount = 6), 'PointCompo takes a record variable');
  for I := 0 to High(Fields) do
    Move(PWideChar(Fields[I])^, Compo^.ParText[I], (Length(Fields[I]) + 1) * SizeOf(WideChar));

  { Its element: the array variable, or what a pointer to it points to }
  Elems := KovNewArray(SizeOf(TElemRec), 1);
  Slot := 0;
  Counter := 0;
  Check(InitParCompo(0, 0, Slot, PPointer(@Compos)^, Elems, 0, Counter, 0, English, nil, 0) = 1,
    'InitParCompo writes the element');
  with PElemArray(Elems)^[0] do
    Check((ElemKind = KOVRIM_ELEM_STANDARD) and (ElemNumber = 1) and (ParVal[0] = 1200) and
      (ParVal[2] = 3900), 'the element carries the checked values');
end;

procedure TakeAStep;
const
  { Typed: an untyped constant 12.0 would be a Single, and so would Volts / 1200 }
  Volts: Extended = 12.0;
  Ambient: Extended = 25.0;
var
  OutValue, Expected: Extended;
  Status: Word;
  Messages: array[0..255] of WideChar;
begin
  Voltages := KovNewArray(SizeOf(Extended), 1);
  Currents := KovNewArray(SizeOf(Extended), 1);
  LastVoltages := KovNewArray(SizeOf(Extended), 1);
  Temps := KovNewArray(SizeOf(Extended), 1);
  PKovExtendedArray(Voltages)^[0] := Volts;
  PKovExtendedArray(Temps)^[0] := Ambient;   { the host's: set before the first step }
  Messages[0] := #0;
  Status := 0;
  CalCompo(KOVRIM_MODE_STEP, Compos, Elems, English, 0, 0, Currents, LastVoltages, OutValue,
    Voltages, 0, 0, Temps, 0.0, Ambient, 1.0, 0, Messages, High(Messages), 0, Status, 0, 0);
  { At the ambient temperature the resistance is R0: I = V / R0 }
  Expected := Volts / 1200;
  Check((Abs(OutValue - Expected) <= 1e-18) and (Status = KOVRIM_STEP_STATUS_DONE),
    'CalCompo mode 5 gives V / R0 at the ambient temperature');
  Check(PKovExtendedArray(Temps)^[0] > Ambient, 'the step heats the instance');
end;

procedure CatchARefusal;
var
  Code: LongWord;
begin
  Code := 0;
  try
    MakeCompo(0, 1, Compos, 0, 0, 0, English);   { the array holds one instance }
  except
    on E: EExternal do
      Code := E.ExceptionRecord^.ExceptionCode;
  end;
  WriteLn('Refused: 0x', IntToHex(Code, 8));
  Check(Code = KOVRIM_E_RANGE, 'an index beyond the array is refused with KOVRIM_E_RANGE');
  Check(ReportsDone = 1, 'nothing more was reported');
end;

begin
  Bind;
  ReadTheCatalogue;
  MakeAResistor;
  TakeAStep;
  CatchARefusal;
  KovFreeArray(Temps);
  KovFreeArray(LastVoltages);
  KovFreeArray(Currents);
  KovFreeArray(Voltages);
  KovFreeArray(Elems);
  KovFreeArray(Compos);
  KovFreeArray(Modules);
  WriteLn(Passed, ' passed, ', Failed, ' failed');
  if Failed <> 0 then
    Halt(1);
end.
