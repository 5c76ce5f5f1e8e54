Attribute VB_Name = "Zeot"
' zeot for Excel (VBA 7: Office 2010 and later, 32-bit and 64-bit).
'
' The declarations of zeot32.dll (32-bit Office) and zeot64.dll (64-bit
' Office), worksheet functions that take cell ranges, and worked examples.
' Import this file into a workbook (VBA editor: File > Import File) and put
' zeot32.dll and zeot64.dll beside the workbook (or set ZEOT_DLL_FOLDER).
'
' Worksheet functions (components by data-bank identifier or name, in one
' row or column; mole fractions in a range of the same size):
'   =ZeotFlashTP(A2:A3, B2:B3, 300, 101325, "density")   T in K, P in Pa
'   =ZeotFlashPH(A2:A3, B2:B3, 101325, 5000, "temperature")   H in J/mol
'   =ZeotFlashPS(A2:A3, B2:B3, 101325, 10, "temperature")     S in J/(mol K)
'   =ZeotBubbleT(A2:A3, B2:B3, 101325)    =ZeotDewT(A2:A3, B2:B3, 101325)
'   =ZeotBubbleP(A2:A3, B2:B3, 130)       =ZeotDewP(A2:A3, B2:B3, 130)
'   =ZeotComponentId("methane")   =ZeotErrorMessage(501)   =ZeotVersion()
' The last argument names the result: a name of ZeotSlot below ("density",
' "vapour fraction", "x1", "y2", ...) or a slot number 1..80. A failed
' calculation shows "zeot error <code>: <sentence>" in the cell.
'
' The pressure argument comes back rewritten: every export except PLZEOT
' divides the caller's P by 1000 in place (the variable holds kPa after the
' call). A loop that reuses the variable runs at P/1000 the second time, at
' P/1000000 the third. Pass a copy that is set from the value in Pa before
' every call (ZeotExamplePressureLoop); the worksheet functions here do so.
Option Explicit

' Folder of the DLLs; empty: the folder of the workbook that holds this module.
Private Const ZEOT_DLL_FOLDER As String = ""

Public Const ZEOT_RESULT_SIZE As Long = 80

' One data-bank entry (struct zeot_component, 128 bytes, no padding).
Public Type ZeotComponent
    id As Long
    aliasCount As Long
    name(0 To 31) As Byte
    values(0 To 10) As Double      ' Tc K, Pc Pa, M kg/mol, Tb K, dHv J/mol, Riedel, parachor, Cp a..d
End Type

#If Win64 Then
' 64-bit Office: zeot64.dll, the one x64 calling convention.
Private Declare PtrSafe Function LoadLibraryA Lib "kernel32" (ByVal path As String) As LongPtr
Private Declare PtrSafe Function GetModuleHandleA Lib "kernel32" (ByVal name As String) As LongPtr
Private Declare PtrSafe Function HTZEOT Lib "zeot64.dll" (ByRef N As Long, ByRef ids As Double, _
    ByRef z As Double, ByRef P As Double, ByRef T As Double, ByRef res As Double) As Long
Private Declare PtrSafe Function THZEOT Lib "zeot64.dll" (ByRef N As Long, ByRef ids As Double, _
    ByRef z As Double, ByRef P As Double, ByRef H As Double, ByRef res As Double) As Long
Private Declare PtrSafe Function TSZEOT Lib "zeot64.dll" (ByRef N As Long, ByRef ids As Double, _
    ByRef z As Double, ByRef P As Double, ByRef S As Double, ByRef res As Double) As Long
Private Declare PtrSafe Function TLZEOT Lib "zeot64.dll" (ByRef N As Long, ByRef ids As Double, _
    ByRef z As Double, ByRef P As Double, ByRef L As Double, ByRef res As Double) As Long
Private Declare PtrSafe Function PLZEOT Lib "zeot64.dll" (ByRef N As Long, ByRef ids As Double, _
    ByRef z As Double, ByRef T As Double, ByRef L As Double, ByRef res As Double) As Long
Private Declare PtrSafe Function BUBZEOT Lib "zeot64.dll" (ByRef N As Long, ByRef ids As Double, _
    ByRef z As Double, ByRef P As Double, ByRef L As Double, ByRef res As Double, _
    ByRef quality As Long) As Long
Private Declare PtrSafe Function BUBTZEOT Lib "zeot64.dll" (ByRef N As Long, ByRef ids As Double, _
    ByRef z As Double, ByRef P As Double, ByRef L As Double, ByRef res As Double, _
    ByRef T0 As Double, ByRef dT As Double) As Long
Private Declare PtrSafe Function DEWZEOT Lib "zeot64.dll" (ByRef N As Long, ByRef ids As Double, _
    ByRef z As Double, ByRef P As Double, ByRef L As Double, ByRef res As Double) As Long
Private Declare PtrSafe Function zeot_error_message_copy Lib "zeot64.dll" (ByVal code As Long, _
    ByRef buffer As Byte, ByVal size As Long, ByRef length As Long) As Long
Private Declare PtrSafe Function zeot_component_count Lib "zeot64.dll" (ByRef count As Long) As Long
Private Declare PtrSafe Function zeot_component_info Lib "zeot64.dll" (ByVal id As Long, _
    ByRef info As ZeotComponent) As Long
Private Declare PtrSafe Function zeot_component_id Lib "zeot64.dll" (ByVal name As String, _
    ByRef id As Long) As Long
Private Declare PtrSafe Function zeot_component_name Lib "zeot64.dll" (ByVal id As Long, _
    ByRef buffer As Byte, ByVal size As Long, ByRef length As Long) As Long
Private Declare PtrSafe Function zeot_component_alias Lib "zeot64.dll" (ByVal id As Long, _
    ByVal index As Long, ByRef buffer As Byte, ByVal size As Long, ByRef length As Long) As Long
Private Declare PtrSafe Function zeot_version Lib "zeot64.dll" (ByRef buffer As Byte, _
    ByVal size As Long, ByRef length As Long) As Long
Private Const ZEOT_DLL As String = "zeot64.dll"
#Else
' 32-bit Office: zeot32.dll, stdcall (the convention of Declare).
Private Declare PtrSafe Function LoadLibraryA Lib "kernel32" (ByVal path As String) As LongPtr
Private Declare PtrSafe Function GetModuleHandleA Lib "kernel32" (ByVal name As String) As LongPtr
Private Declare PtrSafe Function HTZEOT Lib "zeot32.dll" (ByRef N As Long, ByRef ids As Double, _
    ByRef z As Double, ByRef P As Double, ByRef T As Double, ByRef res As Double) As Long
Private Declare PtrSafe Function THZEOT Lib "zeot32.dll" (ByRef N As Long, ByRef ids As Double, _
    ByRef z As Double, ByRef P As Double, ByRef H As Double, ByRef res As Double) As Long
Private Declare PtrSafe Function TSZEOT Lib "zeot32.dll" (ByRef N As Long, ByRef ids As Double, _
    ByRef z As Double, ByRef P As Double, ByRef S As Double, ByRef res As Double) As Long
Private Declare PtrSafe Function TLZEOT Lib "zeot32.dll" (ByRef N As Long, ByRef ids As Double, _
    ByRef z As Double, ByRef P As Double, ByRef L As Double, ByRef res As Double) As Long
Private Declare PtrSafe Function PLZEOT Lib "zeot32.dll" (ByRef N As Long, ByRef ids As Double, _
    ByRef z As Double, ByRef T As Double, ByRef L As Double, ByRef res As Double) As Long
Private Declare PtrSafe Function BUBZEOT Lib "zeot32.dll" (ByRef N As Long, ByRef ids As Double, _
    ByRef z As Double, ByRef P As Double, ByRef L As Double, ByRef res As Double, _
    ByRef quality As Long) As Long
Private Declare PtrSafe Function BUBTZEOT Lib "zeot32.dll" (ByRef N As Long, ByRef ids As Double, _
    ByRef z As Double, ByRef P As Double, ByRef L As Double, ByRef res As Double, _
    ByRef T0 As Double, ByRef dT As Double) As Long
Private Declare PtrSafe Function DEWZEOT Lib "zeot32.dll" (ByRef N As Long, ByRef ids As Double, _
    ByRef z As Double, ByRef P As Double, ByRef L As Double, ByRef res As Double) As Long
Private Declare PtrSafe Function zeot_error_message_copy Lib "zeot32.dll" (ByVal code As Long, _
    ByRef buffer As Byte, ByVal size As Long, ByRef length As Long) As Long
Private Declare PtrSafe Function zeot_component_count Lib "zeot32.dll" (ByRef count As Long) As Long
Private Declare PtrSafe Function zeot_component_info Lib "zeot32.dll" (ByVal id As Long, _
    ByRef info As ZeotComponent) As Long
Private Declare PtrSafe Function zeot_component_id Lib "zeot32.dll" (ByVal name As String, _
    ByRef id As Long) As Long
Private Declare PtrSafe Function zeot_component_name Lib "zeot32.dll" (ByVal id As Long, _
    ByRef buffer As Byte, ByVal size As Long, ByRef length As Long) As Long
Private Declare PtrSafe Function zeot_component_alias Lib "zeot32.dll" (ByVal id As Long, _
    ByVal index As Long, ByRef buffer As Byte, ByVal size As Long, ByRef length As Long) As Long
Private Declare PtrSafe Function zeot_version Lib "zeot32.dll" (ByRef buffer As Byte, _
    ByVal size As Long, ByRef length As Long) As Long
Private Const ZEOT_DLL As String = "zeot32.dll"
#End If

' ---- loading ----

' Loads the DLL from ZEOT_DLL_FOLDER (or the workbook's folder) once, so that
' the Declare statements find it whatever the current folder is.
Private Sub ZeotLoad()
    Dim folder As String
    If GetModuleHandleA(ZEOT_DLL) <> 0 Then Exit Sub
    folder = ZEOT_DLL_FOLDER
    If folder = "" Then folder = ThisWorkbook.Path
    If LoadLibraryA(folder & "\" & ZEOT_DLL) = 0 Then
        Err.Raise vbObjectError + 513, "Zeot", ZEOT_DLL & " not found in " & folder
    End If
End Sub

' ---- texts ----

' A text of the buffer convention (buffer, size, length) as a VBA String.
Private Function BufferText(buffer() As Byte, ByVal length As Long) As String
    Dim s As String
    s = StrConv(buffer, vbUnicode)
    If length > Len(s) Then length = Len(s)
    BufferText = Left$(s, length)
End Function

' The sentence of a failure code (slot 4) or of a zeot_ status, through the
' buffer form zeot_error_message_copy.
Public Function ZeotErrorMessage(ByVal code As Long) As String
    Dim buffer(0 To 255) As Byte, length As Long
    ZeotLoad
    zeot_error_message_copy code, buffer(0), 256, length
    ZeotErrorMessage = BufferText(buffer, length)
End Function

' The library's version, "major.minor.patch".
Public Function ZeotVersion() As String
    Dim buffer(0 To 31) As Byte, length As Long
    ZeotLoad
    zeot_version buffer(0), 32, length
    ZeotVersion = BufferText(buffer, length)
End Function

' ---- the data bank ----

' Identifier 1..48 of a data-bank name, alias or identifier form ("methane",
' "CH4", "#7"); 0 when the name names nothing.
Public Function ZeotComponentId(ByVal name As String) As Long
    Dim id As Long
    ZeotLoad
    If zeot_component_id(name, id) <> 0 Then id = 0
    ZeotComponentId = id
End Function

' Display name of identifier id ("methane", "#40").
Public Function ZeotComponentName(ByVal id As Long) As Variant
    Dim buffer(0 To 31) As Byte, length As Long, status As Long
    ZeotLoad
    status = zeot_component_name(id, buffer(0), 32, length)
    If status <> 0 Then
        ZeotComponentName = "zeot error " & status & ": " & ZeotErrorMessage(status)
    Else
        ZeotComponentName = BufferText(buffer, length)
    End If
End Function

' ---- result slots ----

' Slot (1..80) of a result name, or of a slot number; 0 for a name that names
' no slot. Phase values: "liquid ..." and "vapour ..." ("vapor" also); the
' mixture values have plain names.
Public Function ZeotSlot(ByVal what As Variant) As Long
    Dim w As String, k As Long
    If IsNumeric(what) Then
        k = CLng(what)
        If k >= 1 And k <= ZEOT_RESULT_SIZE Then ZeotSlot = k
        Exit Function
    End If
    w = LCase$(Trim$(CStr(what)))
    w = Replace(w, "vapor", "vapour")
    Select Case w
        Case "pressure": k = 1
        Case "temperature": k = 2
        Case "liquid fraction": k = 3
        Case "vapour fraction": k = 4
        Case "liquid enthalpy": k = 5
        Case "vapour enthalpy": k = 6
        Case "liquid entropy": k = 7
        Case "vapour entropy": k = 8
        Case "liquid density": k = 9
        Case "vapour density": k = 10
        Case "liquid molar volume": k = 11
        Case "vapour molar volume": k = 12
        Case "vapour cv": k = 16
        Case "liquid cp": k = 17
        Case "vapour cp": k = 18
        Case "liquid z": k = 19
        Case "vapour z": k = 20
        Case "liquid viscosity": k = 21
        Case "vapour viscosity": k = 22
        Case "liquid conductivity": k = 23
        Case "vapour conductivity": k = 24
        Case "enthalpy": k = 25
        Case "entropy": k = 26
        Case "density": k = 27
        Case "viscosity": k = 28
        Case "molar mass": k = 29
        Case "surface tension": k = 30
        Case Else
            ' x1..x20: liquid mole fractions (slots 40..59), y1..y20 vapour (60..79).
            If Len(w) >= 2 And IsNumeric(Mid$(w, 2)) Then
                k = CLng(Mid$(w, 2))
                If k < 1 Or k > 20 Then
                    k = 0
                ElseIf Left$(w, 1) = "x" Then
                    k = 39 + k
                ElseIf Left$(w, 1) = "y" Then
                    k = 59 + k
                Else
                    k = 0
                End If
            End If
    End Select
    ZeotSlot = k
End Function

' ---- mixtures from cell ranges ----

' Reads the components (identifiers or names) and mole fractions from two
' ranges or arrays of the same size into ids(1..n) and z(1..n). "" when they
' are usable, otherwise what is wrong.
Private Function ReadMixture(ByVal idCells As Variant, ByVal zCells As Variant, ByRef n As Long, _
                             ByRef ids() As Double, ByRef z() As Double) As String
    Dim a As Variant, b As Variant, v As Variant, k As Long, id As Long
    Dim idList As New Collection, zList As New Collection
    If TypeName(idCells) = "Range" Then a = idCells.Value Else a = idCells
    If TypeName(zCells) = "Range" Then b = zCells.Value Else b = zCells
    If IsArray(a) Then
        For Each v In a
            If Not IsEmpty(v) Then idList.Add v
        Next v
    Else
        idList.Add a
    End If
    If IsArray(b) Then
        For Each v In b
            If Not IsEmpty(v) Then zList.Add v
        Next v
    Else
        zList.Add b
    End If
    n = idList.Count
    If n < 1 Or n > 20 Then ReadMixture = "1 to 20 components expected": Exit Function
    If zList.Count <> n Then ReadMixture = "as many mole fractions as components expected": Exit Function
    ReDim ids(1 To n)
    ReDim z(1 To n)
    For k = 1 To n
        v = idList(k)
        If IsNumeric(v) Then
            ids(k) = CDbl(v)
        Else
            id = ZeotComponentId(CStr(v))
            If id = 0 Then ReadMixture = "unknown component '" & CStr(v) & "'": Exit Function
            ids(k) = id
        End If
        If Not IsNumeric(zList(k)) Then ReadMixture = "mole fraction " & k & " is not a number": Exit Function
        z(k) = CDbl(zList(k))
    Next k
End Function

' The value named by what of a result vector, or the failure as text.
Private Function ResultOrFailure(res() As Double, ByVal what As Variant) As Variant
    Dim slot As Long
    If res(4) > 1 Then
        ResultOrFailure = "zeot error " & CLng(res(4)) & ": " & ZeotErrorMessage(CLng(res(4)))
        Exit Function
    End If
    slot = ZeotSlot(what)
    If slot = 0 Then
        ResultOrFailure = "zeot: no result named '" & CStr(what) & "'"
    Else
        ResultOrFailure = res(slot)
    End If
End Function

' ---- worksheet functions ----

' Flash at temperature T (K) and pressure P (Pa): HTZEOT.
Public Function ZeotFlashTP(ByVal ids As Variant, ByVal z As Variant, ByVal T As Double, _
                            ByVal P As Double, Optional ByVal what As Variant = "density") As Variant
    Dim n As Long, idv() As Double, zv() As Double, res(1 To 80) As Double
    Dim pArg As Double, tArg As Double, problem As String
    problem = ReadMixture(ids, z, n, idv, zv)
    If problem <> "" Then ZeotFlashTP = "zeot: " & problem: Exit Function
    ZeotLoad
    pArg = P            ' a copy: HTZEOT rewrites it with P / 1000
    tArg = T
    HTZEOT n, idv(1), zv(1), pArg, tArg, res(1)
    ZeotFlashTP = ResultOrFailure(res, what)
End Function

' Flash at pressure P (Pa) and molar enthalpy H (J/mol): THZEOT.
Public Function ZeotFlashPH(ByVal ids As Variant, ByVal z As Variant, ByVal P As Double, _
                            ByVal H As Double, Optional ByVal what As Variant = "temperature") As Variant
    Dim n As Long, idv() As Double, zv() As Double, res(1 To 80) As Double
    Dim pArg As Double, hArg As Double, problem As String
    problem = ReadMixture(ids, z, n, idv, zv)
    If problem <> "" Then ZeotFlashPH = "zeot: " & problem: Exit Function
    ZeotLoad
    pArg = P
    hArg = H
    THZEOT n, idv(1), zv(1), pArg, hArg, res(1)
    ZeotFlashPH = ResultOrFailure(res, what)
End Function

' Flash at pressure P (Pa) and molar entropy S (J/(mol K)): TSZEOT.
Public Function ZeotFlashPS(ByVal ids As Variant, ByVal z As Variant, ByVal P As Double, _
                            ByVal S As Double, Optional ByVal what As Variant = "temperature") As Variant
    Dim n As Long, idv() As Double, zv() As Double, res(1 To 80) As Double
    Dim pArg As Double, sArg As Double, problem As String
    problem = ReadMixture(ids, z, n, idv, zv)
    If problem <> "" Then ZeotFlashPS = "zeot: " & problem: Exit Function
    ZeotLoad
    pArg = P
    sArg = S
    TSZEOT n, idv(1), zv(1), pArg, sArg, res(1)
    ZeotFlashPS = ResultOrFailure(res, what)
End Function

' Saturation temperature at pressure P (Pa): TLZEOT, bubble point (L = 1)
' or dew point (L = 0).
Private Function SaturationTemperature(ByVal ids As Variant, ByVal z As Variant, ByVal P As Double, _
                                       ByVal bubble As Boolean, ByVal what As Variant) As Variant
    Dim n As Long, idv() As Double, zv() As Double, res(1 To 80) As Double
    Dim pArg As Double, lArg As Double, problem As String
    problem = ReadMixture(ids, z, n, idv, zv)
    If problem <> "" Then SaturationTemperature = "zeot: " & problem: Exit Function
    ZeotLoad
    pArg = P
    If bubble Then lArg = 1 Else lArg = 0
    TLZEOT n, idv(1), zv(1), pArg, lArg, res(1)
    SaturationTemperature = ResultOrFailure(res, what)
End Function

Public Function ZeotBubbleT(ByVal ids As Variant, ByVal z As Variant, ByVal P As Double, _
                            Optional ByVal what As Variant = "temperature") As Variant
    ZeotBubbleT = SaturationTemperature(ids, z, P, True, what)
End Function

Public Function ZeotDewT(ByVal ids As Variant, ByVal z As Variant, ByVal P As Double, _
                         Optional ByVal what As Variant = "temperature") As Variant
    ZeotDewT = SaturationTemperature(ids, z, P, False, what)
End Function

' Saturation pressure at temperature T (K): PLZEOT (which leaves T and L as
' they are), bubble point (L = 1) or dew point (L = 0).
Private Function SaturationPressure(ByVal ids As Variant, ByVal z As Variant, ByVal T As Double, _
                                    ByVal bubble As Boolean, ByVal what As Variant) As Variant
    Dim n As Long, idv() As Double, zv() As Double, res(1 To 80) As Double
    Dim tArg As Double, lArg As Double, problem As String
    problem = ReadMixture(ids, z, n, idv, zv)
    If problem <> "" Then SaturationPressure = "zeot: " & problem: Exit Function
    ZeotLoad
    tArg = T
    If bubble Then lArg = 1 Else lArg = 0
    PLZEOT n, idv(1), zv(1), tArg, lArg, res(1)
    SaturationPressure = ResultOrFailure(res, what)
End Function

Public Function ZeotBubbleP(ByVal ids As Variant, ByVal z As Variant, ByVal T As Double, _
                            Optional ByVal what As Variant = "pressure") As Variant
    ZeotBubbleP = SaturationPressure(ids, z, T, True, what)
End Function

Public Function ZeotDewP(ByVal ids As Variant, ByVal z As Variant, ByVal T As Double, _
                         Optional ByVal what As Variant = "pressure") As Variant
    ZeotDewP = SaturationPressure(ids, z, T, False, what)
End Function

' ---- worked examples (run them from the VBA editor; they print to the
' Immediate window) ----

' A flash of an equimolar methane + water feed at 300 K and 1 atm.
Public Sub ZeotExampleFlash()
    Dim n As Long, ids(1 To 2) As Double, z(1 To 2) As Double, res(1 To 80) As Double
    Dim P As Double, T As Double
    ZeotLoad
    n = 2
    ids(1) = 7: ids(2) = 45          ' methane, water
    z(1) = 0.5: z(2) = 0.5
    P = 101325: T = 300              ' Pa, K
    HTZEOT n, ids(1), z(1), P, T, res(1)
    If res(4) > 1 Then
        Debug.Print "HTZEOT failed: " & ZeotErrorMessage(CLng(res(4)))
        Exit Sub
    End If
    Debug.Print "P argument after the call: " & P & " kPa (rewritten by HTZEOT)"
    Debug.Print "vapour fraction  " & res(4)
    Debug.Print "liquid density   " & res(9) & " kg/m3"
    Debug.Print "vapour density   " & res(10) & " kg/m3"
    Debug.Print "mixture enthalpy " & res(25) & " J/mol"
End Sub

' Reading a failure code and its message: identifier 49 is outside the data
' bank (1..48), so the call is refused with code 501 in slot 4.
Public Sub ZeotExampleFailure()
    Dim n As Long, ids(1 To 2) As Double, z(1 To 2) As Double, res(1 To 80) As Double
    Dim P As Double, T As Double, code As Long
    ZeotLoad
    n = 2
    ids(1) = 7: ids(2) = 49
    z(1) = 0.5: z(2) = 0.5
    P = 101325: T = 300
    HTZEOT n, ids(1), z(1), P, T, res(1)
    If res(4) > 1 Then
        code = CLng(res(4))
        ' Prints: code 501: Refused: a component identifier is not finite or not 1 to 48.
        Debug.Print "code " & code & ": " & ZeotErrorMessage(code)
    End If
End Sub

' The safe pattern for calls in a loop: the pressure variable that is passed
' is set from the value in Pa before every call, since the export leaves it
' in kPa.
Public Sub ZeotExamplePressureLoop()
    Dim n As Long, ids(1 To 2) As Double, z(1 To 2) As Double, res(1 To 80) As Double
    Dim pPa As Double, pArg As Double, T As Double, k As Long
    ZeotLoad
    n = 2
    ids(1) = 7: ids(2) = 45
    z(1) = 0.5: z(2) = 0.5
    pPa = 101325
    For k = 0 To 4
        T = 280 + 10 * k
        pArg = pPa                   ' not the variable of the previous call: it holds kPa now
        HTZEOT n, ids(1), z(1), pArg, T, res(1)
        If res(4) > 1 Then
            Debug.Print T & " K: " & ZeotErrorMessage(CLng(res(4)))
        Else
            Debug.Print T & " K: vapour fraction " & res(4)
        End If
    Next k
End Sub
