/*
 * Names ADO's values from two kinds of source: literal numbers for states, cursors, locks, command
 * options, persist formats, edit modes and positions, and the engine's own definitions for data
 * types, parameter directions and field attributes. A value changed in the engine is followed
 * here, while the literals must keep their numbers because callers pass them bare. The literal
 * groups are plain integers, so the compiler does not tell them apart: adOpenKeyset,
 * adLockReadOnly and adCmdText are all 1, and swapped arguments still compile.
 */
#pragma once

// ADO's enumerations as the program passes them: plain numbers, so the values
// the callers pass (cursor 0, lock 1, options -1) read the same here.

#include "platform/db/engine.h"

namespace wd::ado {

// ObjectStateEnum
inline constexpr int adStateClosed = 0;
inline constexpr int adStateOpen = 1;

// CursorTypeEnum
inline constexpr int adOpenUnspecified = -1;
// RecordsetImpl starts with this cursor and adLockReadOnly, the pair under which it can stream and
// hold just its current record.
inline constexpr int adOpenForwardOnly = 0;
inline constexpr int adOpenKeyset = 1;
inline constexpr int adOpenDynamic = 2;
inline constexpr int adOpenStatic = 3;

// LockTypeEnum
inline constexpr int adLockUnspecified = -1;
inline constexpr int adLockReadOnly = 1;
inline constexpr int adLockPessimistic = 2;
inline constexpr int adLockOptimistic = 3;
inline constexpr int adLockBatchOptimistic = 4;

// CommandTypeEnum and ExecuteOptionEnum (bits of the same options argument)
inline constexpr int adOptionUnspecified = -1;
// As -1 has every bit set, it passes any bit test; compare for equality before testing single
// bits.
inline constexpr int adCmdUnspecified = -1;
inline constexpr int adCmdText = 1;
inline constexpr int adCmdTable = 2;
// Types and options combine by OR: adCmdStoredProc with adExecuteNoRecords is 4 + 128 = 132.
inline constexpr int adCmdStoredProc = 4;
inline constexpr int adCmdUnknown = 8;
inline constexpr int adAsyncFetch = 32;
inline constexpr int adExecuteNoRecords = 128;
inline constexpr int adCmdFile = 256;
inline constexpr int adCmdTableDirect = 512;

// PersistFormatEnum
inline constexpr int adPersistADTG = 0;
inline constexpr int adPersistXML = 1;

// EditModeEnum
inline constexpr int adEditNone = 0;
inline constexpr int adEditInProgress = 1;
// RecordsetImpl keeps the values of a record begun this way in addedValues, apart from the loaded
// cells.
inline constexpr int adEditAdd = 2;

// PositionEnum (AbsolutePosition without a current record)
inline constexpr long adPosUnknown = -1;
// Negative, so neither this nor adPosEOF can be taken for a real position, which ADO counts from
// 1.
inline constexpr long adPosBOF = -2;
inline constexpr long adPosEOF = -3;

// DataTypeEnum
using DataTypeEnum = wd::db::AdoType;
inline constexpr DataTypeEnum adEmpty = DataTypeEnum::Empty;
inline constexpr DataTypeEnum adSmallInt = DataTypeEnum::SmallInt;
inline constexpr DataTypeEnum adInteger = DataTypeEnum::Integer;
inline constexpr DataTypeEnum adSingle = DataTypeEnum::Single;
inline constexpr DataTypeEnum adDouble = DataTypeEnum::Double;
inline constexpr DataTypeEnum adCurrency = DataTypeEnum::Currency;
inline constexpr DataTypeEnum adDate = DataTypeEnum::Date;
inline constexpr DataTypeEnum adBSTR = DataTypeEnum::BSTR;
inline constexpr DataTypeEnum adBoolean = DataTypeEnum::Boolean;
inline constexpr DataTypeEnum adVariant = DataTypeEnum::Variant;
inline constexpr DataTypeEnum adDecimal = DataTypeEnum::Decimal;
inline constexpr DataTypeEnum adTinyInt = DataTypeEnum::TinyInt;
// SQL Server's tinyint runs from 0 to 255, so it needs this type and not the signed adTinyInt.
inline constexpr DataTypeEnum adUnsignedTinyInt = DataTypeEnum::UnsignedTinyInt;
inline constexpr DataTypeEnum adBigInt = DataTypeEnum::BigInt;
inline constexpr DataTypeEnum adGUID = DataTypeEnum::GUID;
inline constexpr DataTypeEnum adBinary = DataTypeEnum::Binary;
inline constexpr DataTypeEnum adChar = DataTypeEnum::Char;
// The W types hold Unicode text; adChar, adVarChar and adLongVarChar hold text in a code page.
inline constexpr DataTypeEnum adWChar = DataTypeEnum::WChar;
inline constexpr DataTypeEnum adNumeric = DataTypeEnum::Numeric;
inline constexpr DataTypeEnum adDBDate = DataTypeEnum::DBDate;
inline constexpr DataTypeEnum adDBTime = DataTypeEnum::DBTime;
inline constexpr DataTypeEnum adDBTimeStamp = DataTypeEnum::DBTimeStamp;
inline constexpr DataTypeEnum adVarChar = DataTypeEnum::VarChar;
inline constexpr DataTypeEnum adLongVarChar = DataTypeEnum::LongVarChar;
inline constexpr DataTypeEnum adVarWChar = DataTypeEnum::VarWChar;
inline constexpr DataTypeEnum adLongVarWChar = DataTypeEnum::LongVarWChar;
inline constexpr DataTypeEnum adVarBinary = DataTypeEnum::VarBinary;
inline constexpr DataTypeEnum adLongVarBinary = DataTypeEnum::LongVarBinary;

// ParameterDirectionEnum
using ParameterDirectionEnum = wd::db::ParameterDirection;
inline constexpr ParameterDirectionEnum adParamUnknown = ParameterDirectionEnum::Unknown;
inline constexpr ParameterDirectionEnum adParamInput = ParameterDirectionEnum::Input;
inline constexpr ParameterDirectionEnum adParamOutput = ParameterDirectionEnum::Output;
inline constexpr ParameterDirectionEnum adParamInputOutput = ParameterDirectionEnum::InputOutput;
inline constexpr ParameterDirectionEnum adParamReturnValue = ParameterDirectionEnum::ReturnValue;

// FieldAttributeEnum
inline constexpr int adFldFixed = wd::db::fieldattr::Fixed;
inline constexpr int adFldIsNullable = wd::db::fieldattr::IsNullable;
inline constexpr int adFldMayBeNull = wd::db::fieldattr::MayBeNull;
inline constexpr int adFldLong = wd::db::fieldattr::IsLong;
inline constexpr int adFldUpdatable = wd::db::fieldattr::Updatable;

} // namespace wd::ado
