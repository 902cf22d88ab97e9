// The toolkit operations the actions use on gadgets, over Qt widgets.
#pragma once

class QObject;
using Object = QObject;
using ULONG = unsigned long;

// Attributes read or set on gadgets and windows.
enum : ULONG {
    MUIA_Numeric_Value = 1,
    MUIA_Numeric_Max,
    MUIA_Numeric_Min,
    MUIA_Selected,
    MUIA_Pressed,
    MUIA_Cycle_Active,
    MUIA_List_Active,
    MUIA_String_Contents,  // read: const char* valid until the gadget changes; set: copied
    MUIA_Floattext_Text,   // set: const char*, copied
    MUIA_Window_Open,
    MUIA_Window_CloseRequest,
};

// Reads one attribute of a gadget or window; a null object gives 0.
ULONG xget(Object* obj, ULONG attr);
// Reads one attribute into *storage (0 for a null object).
void GetAttr(ULONG attr, Object* obj, ULONG* storage);
// Sets one attribute; the change shows at once and fires the gadget's notifications as a
// user's change would. A null object does nothing.
void SetAttrs(Object* obj, ULONG attr, ULONG value);
