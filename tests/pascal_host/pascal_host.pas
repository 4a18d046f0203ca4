{ A host written in Object Pascal: it uses only the unit Kovrim.pas, drives all nineteen
  exports through it, and checks each result against a value it works out itself: the
  texts against the list of expected string-table texts (the path of that list is the first
  argument), the records byte for byte, the laws in 80-bit arithmetic bit for bit. After
  every call the x87 control word must still be the run-time's $1372 and the stack must be
  balanced. Prints "N passed, N failed"; exits 1 on a failure (the run-time's own handler
  ends the program with 217 on an exception that escapes). }
program pascal_host;

{$MODE DELPHI}
{$H+}

uses
  Windows, SysUtils, Kovrim;

const
  English = 9;
  Arabic = 1;
  French = 12;
  Hebrew = 13;
  Japanese = 17;
  HostControlWord = $1372;
  Canary = $A5;

var
  Passed, Failed: Integer;
  ExpectedNumbers: array of Integer;
  ExpectedTexts: array of UnicodeString;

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

{ After every export: the host's control word as it was, the arguments removed exactly
  (the stack pointer before the call, and now: pass Sptr as the last argument). }
procedure Called(const What: string; StackMark, StackNow: Pointer);
begin
  Check(Get8087CW = HostControlWord, What + ' keeps the control word $1372');
  Check(StackNow = StackMark, What + ' removes exactly its argument bytes');
end;

{ ---- Expected texts: the list the C++ tests compare with, one text a line ------------- }

procedure LoadExpectedTexts(const Path: string);
var
  F: TextFile;
  Line: RawByteString;
  Comma, Open, Close, N: Integer;
begin
  AssignFile(F, Path);
  Reset(F);
  while not Eof(F) do
  begin
    ReadLn(F, Line);
    if (Length(Line) = 0) or (Line[1] <> '{') then
      Continue;
    Comma := Pos(',', Line);
    Open := Pos('u"', Line);
    Close := Length(Line);
    while (Close > 0) and (Line[Close] <> '"') do
      Dec(Close);
    N := StrToInt(Copy(Line, 2, Comma - 2));
    SetLength(ExpectedNumbers, Length(ExpectedNumbers) + 1);
    SetLength(ExpectedTexts, Length(ExpectedTexts) + 1);
    ExpectedNumbers[High(ExpectedNumbers)] := N;
    ExpectedTexts[High(ExpectedTexts)] := UTF8Decode(Copy(Line, Open + 2, Close - Open - 2));
  end;
  CloseFile(F);
end;

function Expected(Lang, Index: Integer): UnicodeString;
var
  I: Integer;
begin
  for I := 0 to High(ExpectedNumbers) do
    if ExpectedNumbers[I] = Lang * 1000 + Index then
      Exit(ExpectedTexts[I]);
  raise Exception.CreateFmt('no expected text %d', [Lang * 1000 + Index]);
end;

{ ---- The host window that receives error reports ---------------------------------------- }

var
  ReportWindow: HWND;
  ReportBuffer: array[0..KOVRIM_REPORT_BUFFER_BYTES div 2 - 1] of WideChar;
  ReportSequence: string;
  ReportText: UnicodeString;
  ReportThread: DWORD;

function ReportProc(Wnd: HWND; Msg: UINT; WP: WPARAM; LP: LPARAM): LRESULT; stdcall;
begin
  case Msg of
    KOVRIM_MSG_BUFFER:
      begin
        ReportSequence := ReportSequence + ' 1029';
        ReportThread := GetCurrentThreadId;
        Check(WP = KOVRIM_REPORT_BUFFER_BYTES, 'message 1029 asks for 10000 bytes');
        Result := LRESULT(PtrUInt(@ReportBuffer[0]));
      end;
    KOVRIM_MSG_SHOW:
      begin
        ReportSequence := ReportSequence + ' 1028';
        Check(WP = WPARAM(PtrUInt(@ReportBuffer[0])), 'message 1028 names the buffer');
        ReportText := PWideChar(@ReportBuffer[0]);
        Result := 0;
      end;
    KOVRIM_MSG_DONE:
      begin
        ReportSequence := ReportSequence + ' 1030';
        Result := 0;
      end;
  else
    Result := DefWindowProcW(Wnd, Msg, WP, LP);
  end;
end;

procedure CreateReportWindow;
var
  WC: TWndClassW;
begin
  FillChar(WC, SizeOf(WC), 0);
  WC.lpfnWndProc := @ReportProc;
  WC.hInstance := HInstance;
  WC.lpszClassName := 'PascalHostReports';
  RegisterClassW(WC);
  ReportWindow := CreateWindowExW(0, 'PascalHostReports', '', 0, 0, 0, 0, 0, HWND(-3) { HWND_MESSAGE }, 0,
    HInstance, nil);
end;

procedure ExpectReport(const Text: UnicodeString; const What: string);
begin
  Check(ReportSequence = ' 1029 1028 1030', What + ': messages 1029, 1028, 1030 in order');
  Check(ReportText = Text, What + ': report text');
  ReportSequence := '';
  ReportText := '';
end;

{ ---- Small helpers ---------------------------------------------------------------------- }

function BufText(const Buf: array of WideChar): UnicodeString;
begin
  Result := PWideChar(@Buf[0]);
end;

procedure SetField(var Field: array of WideChar; const Text: UnicodeString);
var
  I: Integer;
begin
  for I := 0 to High(Field) do
    if I < Length(Text) then
      Field[I] := Text[I + 1]
    else
      Field[I] := #0;
end;

function ExceptionCode(E: Exception): LongWord;
begin
  if E is EExternal then
    Result := EExternal(E).ExceptionRecord^.ExceptionCode
  else
    Result := 0;
end;

function HexCode(Code: LongWord): string;
begin
  Result := '$' + IntToHex(Code, 8);
end;

function SameDouble(const A, B: Double): Boolean;
begin
  Result := CompareMem(@A, @B, SizeOf(Double));
end;

{ Catalogue entries, ";"-terminated, without their marker letter. }
function Entries(const Catalogue: UnicodeString): TArray<UnicodeString>;
var
  Rest: UnicodeString;
  P: Integer;
begin
  Result := nil;
  Rest := Catalogue;
  P := Pos(';', Rest);
  while P > 0 do
  begin
    SetLength(Result, Length(Result) + 1);
    Result[High(Result)] := Copy(Rest, 2, P - 2);
    Delete(Rest, 1, P);
    P := Pos(';', Rest);
  end;
end;

var
  NumLib: HMODULE;

{ ---- Binding ---------------------------------------------------------------------------- }

procedure TestBinding;
var
  Modules: Pointer;
  M: Pointer;
begin
  { A list whose first entry has handle 0: error 1 goes to this call's window. }
  Modules := KovNewArray(SizeOf(TModuleEntry), 1);
  SetField(PModuleArray(Modules)^[0].ModName, 'kernel32.dll');
  ReportSequence := '';
  M := Sptr;
  PElectro(0, ReportWindow, English, Modules, 0);
  Called('PElectro', M, Sptr);
  ExpectReport('0101;Kovrim.dll; Handle=0, error = 1', 'PElectro with a zero handle');
  Check(ReportThread = GetCurrentThreadId, 'the report is sent from the calling thread');
  KovFreeArray(Modules);

  { The real list: the math library found by its name in any case. }
  Modules := KovNewArray(SizeOf(TModuleEntry), 2);
  SetField(PModuleArray(Modules)^[0].ModName, 'KERNEL32.DLL');
  PModuleArray(Modules)^[0].ModHandle := GetModuleHandle('kernel32.dll');
  SetField(PModuleArray(Modules)^[1].ModName, 'NumLib.dll');
  PModuleArray(Modules)^[1].ModHandle := NumLib;
  M := Sptr;
  PElectro(0, ReportWindow, English, Modules, 0);
  Called('PElectro', M, Sptr);
  Check(ReportSequence = '', 'PElectro with the math library reports nothing');
  KovFreeArray(Modules);
end;

{ ---- Identity, catalogue, documentation -------------------------------------------------- }

var
  Author, Address: ShortString;

procedure TestIdentity;
var
  Description, Version, ModuleName: ShortString;
  M: Pointer;
begin
  M := Sptr;
  Check(RInCompo(1, 2, 3, 4) = 5, 'RInCompo gives 5');
  Called('RInCompo', M, Sptr);
  Check(GetTypOp = 2, 'GetTypOp gives 2');
  Called('GetTypOp', M, Sptr);
  Identity(Description, 255, Author, 255, Version, 255, Address, 255, ModuleName, 255);
  Called('Identity', M, Sptr);
  Check(Description = 'Composant Resistance', 'Identity: description');
  Check(Version = 'V16.0', 'Identity: version');
  Check(ModuleName = 'Kovrim', 'Identity: module name');
  Check((Length(Author) > 0) and (Length(Address) > 0), 'Identity: author and address');
  Version := 'xxxxxx';
  ModuleName := 'xxxxxx';
  Identity(Description, 255, Author, 255, Version, 3, Address, 255, ModuleName, 256);
  Called('Identity', M, Sptr);
  Check(Version = 'V16', 'Identity cuts the version at maximum length 3');
  Check(ModuleName = '', 'Identity: maximum length 256 counts as 0');
end;

procedure TestTexts;
const
  Languages: array[0..3] of Integer = (English, Hebrew, Arabic, Japanese);
  { The thermistor's descriptor: label, type and default, unit of each of its 5 slots. }
  Label3: array[0..4] of Integer = (1, 3, 26, 17, 19);
  Default3: array[0..4] of UnicodeString = ('ft1k;', 'ft0;', 'stE24;', 'ft2900;', 'ft10;');
  Unit3: array[0..4] of Integer = (2, 4, 16, 18, 20);
var
  Buf: array[0..511] of WideChar;
  L, I: Integer;
  Code: LongWord;
  Want: UnicodeString;
  M: Pointer;
begin
  for L in Languages do
  begin
    M := Sptr;
    GetCompo(@Buf[0], 500, L, 0);
    Called('GetCompo', M, Sptr);
    Check(BufText(Buf) = Expected(L, 0), Format('GetCompo in language %d', [L]));

    Want := '';
    for I := 0 to 4 do
      Want := Want + Expected(L, Label3[I]) + Default3[I] + Expected(L, Unit3[I]);
    GetValCompo(@Buf[0], 500, rkThermistor, L);
    Called('GetValCompo', M, Sptr);
    Check(BufText(Buf) = Want, Format('GetValCompo of the thermistor in language %d', [L]));
  end;

  M := Sptr;
  GetCompo(@Buf[0], 11, English, 0);
  Called('GetCompo', M, Sptr);
  Check(BufText(Buf) = 'PResistors', 'GetCompo with MaxLen 11 writes ten characters');

  { MaxLen below 1 is refused before anything is written. }
  Buf[0] := 'Z';
  Code := 0;
  try
    GetCompo(@Buf[0], 0, English, 0);
  except
    on E: Exception do
      Code := ExceptionCode(E);
  end;
  Called('GetCompo (refused)', M, Sptr);
  Check(Code = KOVRIM_E_RANGE, 'GetCompo with MaxLen 0 is refused with KOVRIM_E_RANGE, not ' +
    HexCode(Code));
  Check(Buf[0] = 'Z', 'the refused GetCompo writes nothing');
end;

procedure TestDocumentation;
var
  Buf: array[0..511] of WideChar;
  Lines: TArray<UnicodeString>;
  ValueA, ValueB: Extended;
  EndFlag: Byte;
  Line: Integer;
  Code: LongWord;
  Want: UnicodeString;
  M: Pointer;
begin
  { In Hebrew: heading, the six items, the identity line, then the end. }
  Lines := Entries(Expected(Hebrew, 0));
  for Line := 0 to 8 do
  begin
    FillChar(Buf, SizeOf(Buf), 0);
    Buf[0] := '#';
    EndFlag := 7;
    M := Sptr;
    PrintCompo(0, @Buf[0], 300, Line, Hebrew, 0, ValueA, ValueB, EndFlag, 0);
    Called('PrintCompo', M, Sptr);
    if Line = 0 then
      Want := 'Components Kovrim: ' + Lines[0] + ':'
    else if Line <= 6 then
      Want := Lines[Line]
    else
      Want := 'Kovrim ' + UnicodeString(Author) + ' V16.0 ' + UnicodeString(Address) +
        ' Composant Resistance';
    if Line <= 7 then
    begin
      Check(EndFlag = 0, Format('PrintCompo line %d: EndFlag 0', [Line]));
      Check(BufText(Buf) = Want, Format('PrintCompo line %d in Hebrew', [Line]));
      if Line = 0 then
        Check(KovSameExtended(ValueA, -1.0), 'PrintCompo line 0: LineValueA -1.0')
      else
        Check(KovSameExtended(ValueA, 0.0), 'PrintCompo: LineValueA 0.0');
      Check(KovSameExtended(ValueB, -1.0), 'PrintCompo: LineValueB -1.0');
    end
    else
    begin
      Check(EndFlag = 1, 'PrintCompo line 8: EndFlag 1');
      Check(Buf[0] = '#', 'PrintCompo line 8 leaves the buffer alone');
    end;
  end;

  Code := 0;
  try
    PrintCompo(0, @Buf[0], 300, -1, Hebrew, 0, ValueA, ValueB, EndFlag, 0);
  except
    on E: Exception do
      Code := ExceptionCode(E);
  end;
  Check(Code = KOVRIM_E_RANGE, 'PrintCompo line -1 is refused with KOVRIM_E_RANGE');
end;

{ ---- Instances, pictures, the visual control -------------------------------------------- }

var
  Compos: Pointer;        { the host's component array: 2 instances }

procedure TestInstances;
const
  PotX: array[0..5] of SmallInt = (0, 0, 0, 15, 15, 15);
  PotY: array[0..5] of SmallInt = (13, 22, 31, 13, 22, 31);
var
  Want, Single: TCompoRec;
  Bitmap: HBITMAP;
  Info: Windows.BITMAP;
  K: Integer;
  Code: LongWord;
  M: Pointer;
begin
  FillChar(PCompoArray(Compos)^[0], 2 * SizeOf(TCompoRec), Canary);
  with PCompoArray(Compos)^[1] do
  begin
    CompoCode := $11223344;
    Kind := rkPotentiometer;
    Number := 1;
  end;
  Want := PCompoArray(Compos)^[1];
  FillChar(Want.Name, SizeOf(Want.Name), 0);
  Want.Name[0] := 'R';
  Want.Name[1] := 'e';
  Want.Name[2] := 's';
  Want.SymWidth := 16;
  Want.SymHeight := 32;
  Want.PointCount := 6;
  for K := 0 to 5 do
  begin
    Want.Points[K].X := PotX[K];
    Want.Points[K].Y := PotY[K];
    Want.Points[K].Flag := 0;
  end;
  M := Sptr;
  Check(MakeCompo(0, 1, Compos, 0, 0, 0, English) = 1, 'MakeCompo gives 1');
  Called('MakeCompo', M, Sptr);
  Check(CompareMem(@PCompoArray(Compos)^[1], @Want, SizeOf(Want)),
    'MakeCompo writes name, symbol size and points, and no other byte');
  Check(PCompoArray(Compos)^[0].Kind = Canary * $101, 'MakeCompo leaves instance 0 alone');

  PCompoArray(Compos)^[1].Name[0] := 'X';
  Check(ChangeCompo(0, 1, 0, Compos, 0, 0, English) = 0, 'ChangeCompo gives 0');
  Called('ChangeCompo', M, Sptr);
  PCompoArray(Compos)^[1].Name[1] := 'X';
  Check(NumChgCompo(0, 1, 0, Compos, 0, 0, 0, 0, 0) = 0, 'NumChgCompo gives 0');
  Called('NumChgCompo', M, Sptr);
  Check(CompareMem(@PCompoArray(Compos)^[1], @Want, SizeOf(Want)),
    'ChangeCompo and NumChgCompo give the name back');

  Code := 0;
  try
    MakeCompo(0, 2, Compos, 0, 0, 0, English);
  except
    on E: Exception do
      Code := ExceptionCode(E);
  end;
  Called('MakeCompo (refused)', M, Sptr);
  Check(Code = KOVRIM_E_RANGE, 'MakeCompo at index 2 of 2 is refused with KOVRIM_E_RANGE');

  FillChar(Single, SizeOf(Single), 0);
  Single.Kind := rkVariable;
  PointCompo(Single);
  Called('PointCompo', M, Sptr);
  Check((Single.SymWidth = 29) and (Single.SymHeight = 29) and (Single.PointCount = 3) and
    (Single.Points[0].X = 15) and (Single.Points[0].Y = 0) and (Single.Points[2].X = 21) and
    (Single.Points[2].Y = 28), 'PointCompo: the variable resistor''s knob');

  Bitmap := 0;
  DonneCompo(Bitmap, PCompoArray(Compos)^[1], 1);
  Called('DonneCompo', M, Sptr);
  Check((Bitmap <> 0) and (GetObject(Bitmap, SizeOf(Info), @Info) <> 0) and
    (Info.bmWidth = 16) and (Info.bmHeight = 32), 'DonneCompo: the slide potentiometer, 16 x 32');
  SupImage(Bitmap);
  Called('SupImage', M, Sptr);
  Check(Bitmap = 0, 'SupImage clears the variable');
  ImagCompo(2, Bitmap, 0);
  Called('ImagCompo', M, Sptr);
  Check((Bitmap <> 0) and (GetObject(Bitmap, SizeOf(Info), @Info) <> 0) and
    (Info.bmWidth = 16) and (Info.bmHeight = 16), 'ImagCompo: entry 2, 16 x 16');
  SupImage(Bitmap);
  Bitmap := $12345678;
  ImagCompo(7, Bitmap, 0);
  Check(Bitmap = $12345678, 'ImagCompo: entry 7 writes nothing');
end;

procedure TestVisualControl;
var
  Instance: TCompoRec;
  Visual, Untouched: TVisualRec;
  Kept: TCompoRec;
  Result3: Integer;
  Code: LongWord;
  M: Pointer;
begin
  FillChar(Instance, SizeOf(Instance), Canary);
  Instance.Kind := rkVariable;
  SetField(Instance.ParText[3], '12.5');
  SetField(Instance.ParText[4], 'true');
  Kept := Instance;
  FillChar(Visual, SizeOf(Visual), Canary);
  M := Sptr;
  Result3 := TypeCompoVisual(Instance, Visual, 0);
  Called('TypeCompoVisual', M, Sptr);
  Check(Result3 = 3, 'TypeCompoVisual gives 3 for the variable resistor');
  Check((Visual.VisLow = 10.0) and (Visual.VisHigh = 90.0), 'logarithmic law: 10 to 90');
  Check(Visual.VisSetting = 12, 'a setting of 12.5 rounds to the even 12');
  Check((Visual.VisColor = $FFFFFF) and (Visual.VisKind = 3) and (Visual.VisFlagA = 1) and
    (Visual.VisFlagB = 0), 'colour, control kind and flags');
  Check(UnicodeString(PWideChar(@Visual.VisCaption[0])) = Expected(English, 100),
    'caption in the language last stored');
  Check((Visual.Pad35 = Canary) and (Visual.Pad99 = Canary), 'padding bytes not written');
  Check(CompareMem(@Instance, @Kept, SizeOf(Instance)), 'the caller''s record is a copy');

  SetField(Instance.ParText[3], '13.5');
  SetField(Instance.ParText[4], 'True');
  TypeCompoVisual(Instance, Visual, 0);
  Called('TypeCompoVisual', M, Sptr);
  Check((Visual.VisSetting = 14) and (Visual.VisLow = 1.0) and (Visual.VisHigh = 99.0),
    '13.5 rounds to 14; "True" is not the logarithmic law');

  Instance.Kind := rkStandard;
  FillChar(Visual, SizeOf(Visual), Canary);
  Untouched := Visual;
  Check(TypeCompoVisual(Instance, Visual, 0) = 0, 'no control for a standard resistor');
  Called('TypeCompoVisual', M, Sptr);
  Check(CompareMem(@Visual, @Untouched, SizeOf(Visual)), 'and nothing written');

  Instance.Kind := rkPotentiometer;
  SetField(Instance.ParText[3], 'abc');
  Code := 0;
  try
    TypeCompoVisual(Instance, Visual, 0);
  except
    on E: Exception do
      Code := ExceptionCode(E);
  end;
  Called('TypeCompoVisual (refused)', M, Sptr);
  Check(Code = KOVRIM_E_CONVERT, 'a setting without value is refused with KOVRIM_E_CONVERT');
end;

{ ---- Value checking --------------------------------------------------------------------- }

procedure CheckValues(Kind: Integer; const Typed, Want: UnicodeString; const What: string);
var
  Buf: array[0..255] of WideChar;
  M: Pointer;
begin
  SetField(Buf, Typed);
  M := Sptr;
  CtlValCompo(@Buf[0], 200, Kind, English, 0, 0, 0);
  Called('CtlValCompo', M, Sptr);
  Check(BufText(Buf) = Want, What + ': "' + UTF8Encode(BufText(Buf)) + '"');
end;

procedure TestValueChecking;
var
  Buf: array[0..255] of WideChar;
  Code: LongWord;
begin
  CheckValues(rkStandard, '2.5;;E12;-200;1.5;4k7;0.01;', '2.7;0;E12;0;1.5;4.7k;0.01;',
    'CtlValCompo snaps 2.5 to E12''s 2.7 and mends the rest');
  CheckValues(rkStandard, '11100;1;E12;0;0;0;0;', '10k;1;E12;0;0;0;0;',
    'CtlValCompo: 11100 is equally far from 10k and 12k; the lower wins');
  CheckValues(rkThermistor, '0.47;2;E12;2k9;10;', '470m;2;;2900;10;',
    'CtlValCompo: below 1 ohm the series is cleared; plain numbers know no suffixes');

  SetField(Buf, 'x;');
  Code := 0;
  try
    CtlValCompo(@Buf[0], 200, rkStandard, English, 0, 0, 0);
  except
    on E: Exception do
      Code := ExceptionCode(E);
  end;
  Check(Code = KOVRIM_E_RANGE, 'a values text with too few fields is refused');
  Check(BufText(Buf) = 'x;', 'and comes back unchanged');
end;

{ ---- Circuit elements ------------------------------------------------------------------- }

var
  Elems: Pointer;         { the host's element array: 6 slots }

function BlankElement: TElemRec;
begin
  FillChar(Result, SizeOf(Result), $5A);
end;

{ The fields every element gets, as the host expects them; ParVal cleared. }
procedure Emitted(var E: TElemRec; Code: LongWord; Kind: Word; CompoIndex: LongInt;
  Number, LinkA, LinkB: Word; PointA, PointB: SmallInt);
begin
  E.ElemCode := Code;
  E.ElemKind := Kind;
  E.CompoIndex := CompoIndex;
  E.ElemReserved := 0;
  E.ElemNumber := Number;
  E.PinCount := 2;
  E.LinkACode := Code;
  E.LinkANumber := LinkA;
  E.LinkAPin := 1;
  E.LinkBCode := Code;
  E.LinkBNumber := LinkB;
  E.LinkBPin := 0;
  E.PointA := PointA;
  E.PointB := PointB;
  FillChar(E.ParVal, SizeOf(E.ParVal), 0);
end;

procedure TestElements;
var
  Want: array[0..5] of TElemRec;
  Values: Pointer;
  Slot, Counter: Word;
  K: Integer;
  Code: LongWord;
  M: Pointer;
begin
  { The potentiometer of instance 1, decoded from its texts: four chain elements. }
  with PCompoArray(Compos)^[1] do
  begin
    SetField(ParText[0], '4k7');
    SetField(ParText[1], '0.25');
    SetField(ParText[2], 'E24');
    SetField(ParText[3], '30');
    SetField(ParText[4], 'true');
  end;
  for K := 0 to 5 do
  begin
    Want[K] := BlankElement;
    PElemArray(Elems)^[K] := BlankElement;
  end;
  Emitted(Want[1], KOVRIM_CHAIN_ELEM_CODE, KOVRIM_ELEM_CHAIN, 1, 11, 11, 12, 0, 1);
  Emitted(Want[2], KOVRIM_CHAIN_ELEM_CODE, KOVRIM_ELEM_CHAIN, 1, 12, 11, 12, -1, 2);
  Emitted(Want[3], KOVRIM_CHAIN_ELEM_CODE, KOVRIM_ELEM_CHAIN, 1, 13, 13, 14, 3, 4);
  Emitted(Want[4], KOVRIM_CHAIN_ELEM_CODE, KOVRIM_ELEM_CHAIN, 1, 14, 13, 14, -1, 5);
  for K := 1 to 4 do
  begin
    Want[K].ParVal[0] := 4700;  { the resistance }
    Want[K].ParVal[1] := 0.25;  { the power rating }
    Want[K].ParVal[2] := 30;    { the setting, in percent }
    Want[K].ParVal[3] := 1.0;   { "true" }
    if not Odd(K) then
      Want[K].ParVal[9] := 1.0; { the second element of each chain }
  end;
  Slot := 1;
  Counter := 10;
  M := Sptr;
  Check(InitParCompo(0, 1, Slot, Compos, Elems, 0, Counter, 0, English, nil, 0) = 1,
    'InitParCompo gives 1');
  Called('InitParCompo', M, Sptr);
  Check((Slot = 4) and (Counter = 14), 'InitParCompo: slot of the last element, counter');
  for K := 0 to 5 do
    Check(CompareMem(@PElemArray(Elems)^[K], @Want[K], SizeOf(TElemRec)),
      Format('InitParCompo: element slot %d byte for byte', [K]));

  { A standard resistor from the caller's values: entry 0 the kind, then the parameters. }
  Values := KovNewArray(SizeOf(Double), 8);
  PDouble(Values)[0] := rkStandard;
  PDouble(Values)[1] := 100;
  PDouble(Values)[2] := 5;
  PDouble(Values)[4] := 3900;
  PDouble(Values)[5] := 2;
  PDouble(Values)[6] := 10;
  PDouble(Values)[7] := 0.01;
  PCompoArray(Compos)^[0].CompoCode := $0BADF00D;
  Want[3] := BlankElement;
  PElemArray(Elems)^[3] := BlankElement;
  Emitted(Want[3], $0BADF00D, KOVRIM_ELEM_STANDARD, 0, 8, 8, 8, 0, 1);
  Want[3].ParVal[0] := 100;
  Want[3].ParVal[1] := 5;
  Want[3].ParVal[2] := 3900;
  Want[3].ParVal[3] := 2;
  Want[3].ParVal[4] := 10;
  Want[3].ParVal[5] := 0.01;
  Slot := 3;
  Counter := 7;
  Check(InitParCompo(0, 0, Slot, Compos, Elems, 0, Counter, 0, English, Values, 1) = 1,
    'InitParCompo with the caller''s values gives 1');
  Called('InitParCompo', M, Sptr);
  Check((Slot = 3) and (Counter = 8), 'one element: slot 3, number 8');
  Check(CompareMem(@PElemArray(Elems)^[3], @Want[3], SizeOf(TElemRec)),
    'InitParCompo: the standard resistor byte for byte');
  Check(KovArrayHeader(Values)^.RefCount = 1, 'the caller''s reference count is given back');

  Counter := 65535;
  Code := 0;
  try
    InitParCompo(0, 0, Slot, Compos, Elems, 0, Counter, 0, English, Values, 1);
  except
    on E: Exception do
      Code := ExceptionCode(E);
  end;
  Called('InitParCompo (refused)', M, Sptr);
  Check(Code = KOVRIM_E_OVERFLOW, 'a counter at 65535 is refused with KOVRIM_E_OVERFLOW');
  Check(Counter = 65535, 'and not advanced');
  KovFreeArray(Values);
end;

{ ---- The laws, as the host computes them in 80-bit arithmetic ------------------------- }

const
  { Element parameters: doubles, as the records hold them (an Extended literal 0.002
    would not be the double the DLL reads). }
  K4: Double = 0.002;
  H0: Double = 0.01;
  StepScale: Extended = 0.000001;     { modes 5 and CalOpera }
  CurrentScale: Extended = 0.001;     { modes 1 and 2 }
  Kelvin: Extended = 273.15;

function WholePower(Base: Extended; N: Integer): Extended;
var
  Remaining: Cardinal;
begin
  Remaining := Abs(N);
  Result := 1.0;
  while Remaining <> 0 do
  begin
    if Odd(Remaining) then
      Result := Result * Base;
    Remaining := Remaining shr 1;
    if Remaining <> 0 then
      Base := Base * Base;
  end;
  if N < 0 then
    Result := 1.0 / Result;
end;

function StandardR(R0, A, T, Ta, C: Extended): Extended;
begin
  Result := R0 * (1.0 + C * A * T) / (1.0 + C * A * Ta);
end;

function ThermistorR(R0, B, T, Ta: Extended): Extended;
begin
  Result := Exp(B * (1.0 / (Ta + Kelvin) - 1.0 / (T + Kelvin))) * R0;
end;

function TimeVariableR(R0, A, T, Ta, C, Time, Ts, Decreasing: Extended): Extended;
var
  Rt: Extended;
begin
  Rt := StandardR(R0, A, T, Ta, C);
  if Decreasing = 1.0 then
    Result := (1.0 - Time / Ts) * Rt
  else
    Result := (Time / Ts) * Rt;
  if not (Result >= 1.0) then
    Result := 1.0;
  if not (Rt >= Result) then
    Result := Rt;
end;

{ ---- The simulation step and the operating point --------------------------------------- }

var
  Voltages, Currents, LastVoltages, Temps: Pointer;

function Ext(A: Pointer; I: Integer): PExtended;
begin
  Result := @PKovExtendedArray(A)^[I];
end;

procedure SetElement(Slot: Integer; Kind: Word; const Par: array of Double);
var
  E: TElemRec;
  J: Integer;
begin
  E := BlankElement;
  Emitted(E, 1, Kind, 0, 1, 1, 1, 0, 1);
  for J := 0 to High(Par) do
    E.ParVal[J] := Par[J];
  PElemArray(Elems)^[Slot] := E;
end;

function Step(Mode: Integer; Slot: Integer; Lang: LongWord; var MsgBuf: array of WideChar;
  out OutValue: Extended; out Status: Word; const What: string): Byte;
const
  SimTime: Extended = 2.5;
  Ambient: Extended = 25.0;
  TimeStep: Extended = 0.5;
var
  M: Pointer;
begin
  Status := 0;
  M := Sptr;
  Result := CalCompo(Mode, Compos, Elems, Lang, 0, Slot, Currents, LastVoltages, OutValue,
    Voltages, 1, 0, Temps, SimTime, Ambient, TimeStep, 0, @MsgBuf[0], 200, 0, Status, 0, 0);
  Called(What, M, Sptr);
end;

procedure TestStep;
const
  Ta: Extended = 25.0;
  Dt: Extended = 0.5;
  Time: Extended = 2.5;
var
  Msg: array[0..255] of WideChar;
  V, T, I, P, A, Want, Got: Extended;
  Status: Word;
  Code: LongWord;
begin
  FillChar(Msg, SizeOf(Msg), 0);
  V := 12.5;
  Ext(Voltages, 1)^ := V;

  { Kind 0, mode 5: current at the scale 0.000001, then one Newton step of the temperature. }
  SetElement(0, KOVRIM_ELEM_STANDARD, [1000, 0, 3900, 2, 10, 0.01]);
  T := 80.0;
  Ext(Temps, 0)^ := T;
  Check(Step(5, 0, English, Msg, Got, Status, 'CalCompo mode 5') = 0, 'CalCompo gives 0');
  I := V * (1.0 + StepScale * 3900 * Ta) / ((1.0 + StepScale * 3900 * T) * 1000);
  Check(KovSameExtended(Got, I), 'mode 5, kind 0: OutValue is the current, bit for bit');
  Check(KovSameExtended(Ext(Currents, 1)^, I), 'mode 5, kind 0: Currents[Branch]');
  P := Abs(V * I);
  A := Dt + 10;
  Want := P * Dt / (H0 * 2 * A) + (Ta * Dt + T * 10) / A;
  Check(KovSameExtended(Ext(Temps, 0)^, Want), 'mode 5, kind 0: Newton heating, bit for bit');
  Check(Status = KOVRIM_STEP_STATUS_DONE, 'mode 5 sets StepStatus 4');

  { Mode 1: the scale 0.001 of the current-only modes; OutValue keeps the voltage. }
  T := 80.0;
  Ext(Temps, 0)^ := T;
  Step(1, 0, English, Msg, Got, Status, 'CalCompo mode 1');
  I := V * (1.0 + CurrentScale * 3900 * Ta) / ((1.0 + CurrentScale * 3900 * T) * 1000);
  Check(KovSameExtended(Ext(Currents, 1)^, I), 'mode 1, kind 0: the current at the 0.001 scale');
  Check(KovSameExtended(Got, V) and KovSameExtended(Ext(LastVoltages, 1)^, V),
    'mode 1: OutValue and LastVoltages hold the voltage');
  Check(Status = 0, 'mode 1 leaves StepStatus alone');

  { Kind 3: the resistance rises with the temperature for B > 0; steady-state heating. }
  SetElement(0, KOVRIM_ELEM_THERMISTOR, [470, 0, 3500, 40]);
  T := 60.0;
  Ext(Temps, 0)^ := T;
  Step(5, 0, English, Msg, Got, Status, 'CalCompo mode 5');
  I := V / (470 * Exp(3500 * (1.0 / (Ta + Kelvin) - 1.0 / (T + Kelvin))));
  Check(KovSameExtended(Got, I), 'mode 5, kind 3: the thermistor''s current, bit for bit');
  Check(KovSameExtended(Ext(Temps, 0)^, Ta + Abs(V * I) * 40),
    'mode 5, kind 3: temperature Ta + P Rth');
  Check(ThermistorR(470, 3500, T, Ta) > 470, 'the thermistor''s law rises with T for B > 0');

  { Kind 4: I = K V^n by repeated squaring for a whole n. }
  SetElement(0, KOVRIM_ELEM_VARISTOR, [0.002, 0, 5]);
  Step(5, 0, English, Msg, Got, Status, 'CalCompo mode 5');
  Check(KovSameExtended(Got, K4 * WholePower(V, 5)), 'mode 5, kind 4: K V^5, bit for bit');

  { Kind 5: a ramp from 1 ohm to Rt over Ts; no heating without a cooling surface. }
  SetElement(0, KOVRIM_ELEM_TIME_VARIABLE, [1000, 0, 100, 0, 0, 0, 10, 0]);
  T := 50.0;
  Ext(Temps, 0)^ := T;
  Step(5, 0, English, Msg, Got, Status, 'CalCompo mode 5');
  I := V / TimeVariableR(1000, 100, T, Ta, StepScale, Time, 10, 0);
  Check(KovSameExtended(Got, I), 'mode 5, kind 5: the ramp''s current, bit for bit');
  Check(KovSameExtended(Ext(Temps, 0)^, T), 'mode 5, kind 5: no cooling surface, no heating');

  { A power above the rating: the destruction message, in Hebrew, appended. }
  SetElement(0, KOVRIM_ELEM_STANDARD, [6, 1, 0, 0, 0, 0]);
  Ext(Voltages, 1)^ := 3;
  SetField(Msg, 'x;');
  with PCompoArray(Compos)^[0] do
  begin
    FillChar(Name, SizeOf(Name), 0);
    Name[0] := 'R';
    Name[1] := 'e';
    Name[2] := 's';
    Number := 1;
  end;
  Step(5, 0, Hebrew, Msg, Got, Status, 'CalCompo mode 5');
  Check(BufText(Msg) = 'x;' + Expected(Hebrew, 105) + 'Res1' + Expected(Hebrew, 106) +
    '1.50e0;', 'mode 5: the destruction message for 1.5 W in Hebrew');
  Ext(Voltages, 1)^ := V;

  { A chain element is not calculated here: error 11 in mode 5, result 1. }
  SetElement(0, KOVRIM_ELEM_CHAIN, []);
  ReportSequence := '';
  Check(Step(5, 0, English, Msg, Got, Status, 'CalCompo mode 5') = 1,
    'mode 5 on a chain element gives 1');
  ExpectReport('0101;Kovrim.dll; Else, error = 11', 'CalCompo on a chain element');

  Code := 0;
  try
    Step(5, 6, English, Msg, Got, Status, 'CalCompo (refused)');
  except
    on E: Exception do
      Code := ExceptionCode(E);
  end;
  Check(Code = KOVRIM_E_RANGE, 'an element index beyond the array is refused');
  Check(Get8087CW = HostControlWord, 'the refused CalCompo keeps the control word');
end;

function Opera(Slot: Integer; out Op: TOperaRec; const What: string): Byte;
const
  SimTime: Extended = 2.5;
  Ambient: Extended = 25.0;
var
  M: Pointer;
begin
  FillChar(Op, SizeOf(Op), Canary);
  M := Sptr;
  Result := CalOpera(0, Elems, Voltages, 0, English, 0, Slot, 0, Op, 1, 0, SimTime, Ambient,
    0, 0, 0, 0, 0, 0, Temps);
  Called(What, M, Sptr);
end;

procedure CheckOpera(const Op: TOperaRec; const R: Double; const What: string);
var
  J: Integer;
  Rest: Boolean;
begin
  Check(SameDouble(Op.OpValues[0], R), What + ': OpValues[0] bit for bit');
  Rest := (Op.AuxWord = 0) and SameDouble(Op.AuxValueA, 0) and SameDouble(Op.AuxValueB, 0) and
    (Op.AuxIndexA = -1) and (Op.AuxIndexB = -1) and (Op.HostBytes66[0] = Canary) and
    (Op.HostBytes66[5] = Canary) and (Op.HostBytes84[0] = Canary) and (Op.HostBytes84[3] = Canary);
  for J := 1 to 7 do
    Rest := Rest and SameDouble(Op.OpValues[J], 0);
  Check(Rest, What + ': the rest of the record cleared, host bytes kept');
end;

procedure TestOpera;
const
  Ta: Extended = 25.0;
  Time: Extended = 2.5;
var
  Op: TOperaRec;
  V, T: Extended;
  Code: LongWord;
  Zero: Double;
begin
  V := 12.5;
  T := 80.0;
  Ext(Voltages, 1)^ := V;
  Ext(Temps, 0)^ := T;

  SetElement(0, KOVRIM_ELEM_STANDARD, [1000, 0, 3900, 2, 10, 0.01]);
  Check(Opera(0, Op, 'CalOpera') = 0, 'CalOpera gives 0');
  CheckOpera(Op, StandardR(1000, 3900, T, Ta, StepScale), 'CalOpera, kind 0');

  SetElement(0, KOVRIM_ELEM_THERMISTOR, [470, 0, 3500, 40]);
  Opera(0, Op, 'CalOpera');
  CheckOpera(Op, ThermistorR(470, 3500, T, Ta), 'CalOpera, kind 3');

  SetElement(0, KOVRIM_ELEM_VARISTOR, [0.002, 0, 5]);
  Opera(0, Op, 'CalOpera');
  CheckOpera(Op, V / (K4 * WholePower(V, 5)), 'CalOpera, kind 4');

  SetElement(0, KOVRIM_ELEM_TIME_VARIABLE, [1000, 0, 100, 0, 0, 0, 10, 1]);
  Opera(0, Op, 'CalOpera');
  CheckOpera(Op, TimeVariableR(1000, 100, T, Ta, StepScale, Time, 10, 1), 'CalOpera, kind 5');

  SetElement(0, KOVRIM_ELEM_CHAIN, []);
  Zero := 0;
  Opera(0, Op, 'CalOpera');
  CheckOpera(Op, Zero, 'CalOpera, kind 23');

  { A varistor at 0 V: 0/0 is a NaN in the record, not a fault, under $1372. Only its bits
    may be looked at: comparing it would raise EInvalidOp in this host. }
  SetElement(0, KOVRIM_ELEM_VARISTOR, [0.002, 0, 5]);
  Ext(Voltages, 1)^ := 0;
  Opera(0, Op, 'CalOpera');
  Check((PUInt64(@Op.OpValues[0])^ shr 52) and $7FF = $7FF, 'CalOpera at 0 V: a NaN, no fault');

  Code := 0;
  try
    Opera(6, Op, 'CalOpera (refused)');
  except
    on E: Exception do
      Code := ExceptionCode(E);
  end;
  Check(Code = KOVRIM_E_RANGE, 'CalOpera beyond the element array is refused');
  Check(SameDouble(Op.OpValues[0], 0) and (Op.AuxIndexA = -1), 'after clearing the record');
end;

{ ---- Another thread, and the dynamic binding ------------------------------------------- }

var
  WorkerText: UnicodeString;
  WorkerStep: Byte;

function Worker(Parameter: Pointer): DWORD; stdcall;
var
  Buf: array[0..255] of WideChar;
  Msg: array[0..15] of WideChar;
  OutValue: Extended;
  Status: Word;
begin
  GetCompo(@Buf[0], 200, Arabic, 0);
  WorkerText := BufText(Buf);
  { A report from this thread goes to the window of the main thread, which pumps messages
    while it waits: SendMessageW blocks this call until the window has answered. }
  FillChar(Msg, SizeOf(Msg), 0);
  WorkerStep := CalCompo(5, Compos, Elems, English, 0, 0, Currents, LastVoltages, OutValue,
    Voltages, 1, 0, Temps, 0.0, 25.0, 0.5, 0, @Msg[0], 10, 0, Status, 0, 0);
  Result := 0;
end;

procedure TestThread;
var
  Thread: THandle;
  Id: DWORD;
  Msg: TMsg;
begin
  SetElement(0, KOVRIM_ELEM_CHAIN, []);
  ReportSequence := '';
  Thread := CreateThread(nil, 0, @Worker, nil, 0, Id);
  while MsgWaitForMultipleObjects(1, Thread, False, 10000, QS_ALLINPUT) = WAIT_OBJECT_0 + 1 do
    while PeekMessage(Msg, 0, 0, 0, PM_REMOVE) do
      DispatchMessage(Msg);
  CloseHandle(Thread);
  Check(WorkerText = Expected(Arabic, 0), 'GetCompo in Arabic from another thread');
  Check(WorkerStep = 1, 'CalCompo from another thread gives 1 on a chain element');
  ExpectReport('0101;Kovrim.dll; Else, error = 11', 'a report from another thread');
end;

procedure TestDynamic;
var
  Api, Static: TKovrimApi;
  Handle: LongWord;
  Buf: array[0..255] of WideChar;
begin
  Handle := KovrimLoad('Kovrim.dll', Api);
  Check(Handle <> 0, 'KovrimLoad binds all nineteen exports');
  if Handle = 0 then
    Exit;
  KovrimStaticApi(Static);
  Check((Api.GetTypOp() = 2) and (Api.RInCompo(0, 0, 0, 0) = 5), 'the dynamic binding works');
  Api.GetCompo(@Buf[0], 200, Japanese, 0);
  Check(BufText(Buf) = Expected(Japanese, 0), 'GetCompo in Japanese through the dynamic binding');
  Check(Get8087CW = HostControlWord, 'the dynamic calls keep the control word');
  FreeLibrary(Handle);
end;

begin
  if ParamCount < 1 then
  begin
    WriteLn('usage: pascal_host EXPECTED_TEXTS_FILE');
    Halt(2);
  end;
  LoadExpectedTexts(ParamStr(1));
  Check(Get8087CW = HostControlWord, 'the Pascal run-time starts with control word $1372');
  NumLib := LoadLibrary('numlib.dll');
  Check(NumLib <> 0, 'numlib.dll loads');
  CreateReportWindow;

  Compos := KovNewArray(SizeOf(TCompoRec), 2);
  Elems := KovNewArray(SizeOf(TElemRec), 6);
  Voltages := KovNewArray(10, 3);
  Currents := KovNewArray(10, 3);
  LastVoltages := KovNewArray(10, 3);
  Temps := KovNewArray(10, 3);

  TestBinding;
  TestIdentity;
  TestTexts;
  TestDocumentation;
  TestInstances;
  TestVisualControl;
  TestValueChecking;
  TestElements;
  TestStep;
  TestOpera;
  TestThread;
  TestDynamic;

  KovFreeArray(Compos);
  KovFreeArray(Elems);
  KovFreeArray(Voltages);
  KovFreeArray(Currents);
  KovFreeArray(LastVoltages);
  KovFreeArray(Temps);
  WriteLn(Passed, ' passed, ', Failed, ' failed');
  if Failed > 0 then
    Halt(1);
end.
