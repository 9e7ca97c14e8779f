#pragma once

// The types a data set's field can have; the values of a field are kept as its type.
enum class TFieldType
{
    Integer,
    String,
    WideString,
    Memo,
    Float,
    DateTime,
    Boolean,
    Blob,
};
