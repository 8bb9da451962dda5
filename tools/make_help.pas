{ Compiles the program's help project (.hhp) into a .chm with the CHM writer of Free Pascal's chm package.

  chmcmd of Free Pascal 3.2.2 stores every context number's topic under the absolute path of the project folder
  on the build machine, so that HtmlHelp finds no topic for HH_HELP_CONTEXT; this writer stores the topic as the
  path inside the file. It reads the sections the project uses: [OPTIONS] (Title, Default topic, Contents file,
  Language), [FILES], [ALIAS] (name=topic) and [MAP] (#define name number).

  Usage: make_help PROJECT.hhp OUT.chm }
program make_help;

{$mode objfpc}{$H+}

uses
  Classes, SysUtils, chmwriter;

type
  TProject = class
    Folder, Title, DefaultTopic, Contents: String;
    Language: LongWord;
    Files, Aliases, Map: TStringList;
    constructor Create;
    destructor Destroy; override;
    procedure Load(const FileName: String);
    function GetData(const DataName: String; out PathInChm: String; out FileName: String;
      var Stream: TStream): Boolean;
    procedure LastFileAdded(Sender: TObject);
  end;

constructor TProject.Create;
begin
  Files := TStringList.Create;
  Aliases := TStringList.Create;
  Map := TStringList.Create;
  Language := $0407;
end;

destructor TProject.Destroy;
begin
  Files.Free;
  Aliases.Free;
  Map.Free;
  inherited Destroy;
end;

procedure TProject.Load(const FileName: String);
var
  Lines: TStringList;
  Section, Line, Key, Value: String;
  I, At: Integer;
begin
  Folder := IncludeTrailingPathDelimiter(ExtractFilePath(ExpandFileName(FileName)));
  Lines := TStringList.Create;
  try
    Lines.LoadFromFile(FileName);
    Section := '';
    for I := 0 to Lines.Count - 1 do
    begin
      Line := Trim(Lines[I]);
      if (Line = '') or (Line[1] = ';') then
        Continue;
      if Line[1] = '[' then
      begin
        Section := UpperCase(Copy(Line, 2, Pos(']', Line) - 2));
        Continue;
      end;
      if Section = 'FILES' then
        Files.Add(StringReplace(Line, '\', '/', [rfReplaceAll]))
      else if Section = 'MAP' then
      begin
        if UpperCase(Copy(Line, 1, 7)) <> '#DEFINE' then
          raise Exception.Create('[MAP] takes only #define lines: ' + Line);
        Line := Trim(Copy(Line, 8, Length(Line)));
        At := Pos(' ', Line);
        Map.Values[Copy(Line, 1, At - 1)] := Trim(Copy(Line, At + 1, Length(Line)));
      end
      else
      begin
        At := Pos('=', Line);
        if At = 0 then
          Continue;
        Key := Trim(Copy(Line, 1, At - 1));
        Value := Trim(Copy(Line, At + 1, Length(Line)));
        if Section = 'ALIAS' then
          Aliases.Values[Key] := StringReplace(Value, '\', '/', [rfReplaceAll])
        else if Section = 'OPTIONS' then
        begin
          Key := UpperCase(Key);
          if Key = 'TITLE' then
            Title := Value
          else if Key = 'DEFAULT TOPIC' then
            DefaultTopic := Value
          else if Key = 'CONTENTS FILE' then
            Contents := Value
          else if Key = 'LANGUAGE' then
            Language := StrToInt('$' + Copy(Value, 3, Pos(' ', Value + ' ') - 3));
        end;
      end;
    end;
  finally
    Lines.Free;
  end;
end;

function TProject.GetData(const DataName: String; out PathInChm: String; out FileName: String;
  var Stream: TStream): Boolean;
begin
  Result := False;
  TMemoryStream(Stream).LoadFromFile(Folder + DataName);
  FileName := ExtractFileName(DataName);
  PathInChm := '/' + ExtractFilePath(DataName);
end;

procedure TProject.LastFileAdded(Sender: TObject);
var
  Toc: TMemoryStream;
begin
  if Contents = '' then
    Exit;
  Toc := TMemoryStream.Create;
  try
    Toc.LoadFromFile(Folder + Contents);
    Toc.Position := 0;
    TChmWriter(Sender).AppendTOC(Toc);
  finally
    Toc.Free;
  end;
end;

var
  Project: TProject;
  Output: TFileStream;
  Writer: TChmWriter;
  I: Integer;
  Name, Topic, Number: String;
begin
  if ParamCount <> 2 then
  begin
    WriteLn(StdErr, 'Usage: make_help PROJECT.hhp OUT.chm');
    Halt(2);
  end;
  Project := TProject.Create;
  try
    try
      Project.Load(ParamStr(1));
      for I := 0 to Project.Files.Count - 1 do
        if not FileExists(Project.Folder + Project.Files[I]) then
          raise Exception.Create('missing topic file ' + Project.Files[I]);
      if Project.Files.IndexOf(Project.DefaultTopic) < 0 then
        raise Exception.Create('the default topic is not in [FILES]: ' + Project.DefaultTopic);
      Output := TFileStream.Create(ParamStr(2), fmCreate);
      Writer := TChmWriter.Create(Output, True);
      try
        Writer.OnGetFileData := @Project.GetData;
        Writer.OnLastFile := @Project.LastFileAdded;
        Writer.FilesToCompress.AddStrings(Project.Files);
        if Project.Contents <> '' then
        begin
          Writer.TocName := Project.Contents;
          Writer.HasBinaryTOC := False;
        end;
        Writer.Title := Project.Title;
        Writer.DefaultPage := Project.DefaultTopic;
        Writer.LocaleID := Project.Language;
        for I := 0 to Project.Map.Count - 1 do
        begin
          Name := Project.Map.Names[I];
          Number := Project.Map.ValueFromIndex[I];
          Topic := Project.Aliases.Values[Name];
          if (Topic = '') or (Project.Files.IndexOf(Topic) < 0) then
            raise Exception.Create('context ' + Name + ' names no topic of [FILES]');
          Writer.AddContext(StrToInt(Number), Topic);
        end;
        Writer.Execute;
      finally
        Writer.Free;
      end;
    except
      on E: Exception do
      begin
        WriteLn(StdErr, 'make_help: ', E.Message);
        DeleteFile(ParamStr(2));
        Halt(1);
      end;
    end;
  finally
    Project.Free;
  end;
end.
