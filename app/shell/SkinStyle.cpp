/*
 * Turns the menu commands for looks and tints into changes of the caller's two settings and of the
 * skin manager, which holds the loaded skin and the colour filters. The commands are looked up in
 * two fixed tables; a look command loads or unloads a skin, and a tint command replaces the
 * installed filter. No setting is kept here: the caller passes the look's name and the tint value
 * in and stores what comes back.
 */
#include "app/shell/SkinStyle.h"

#include "app/shell/ColorFilterMonochrome.h"
#include "uilib/foundation/DrawHelpers.h"
#include "uilib/skin/SkinManager.h"

namespace
{
const WCHAR kNormal[] = L"normal";

const SkinStyleEntry kStyles[] = {
    {kNormal, L"menu_ui_normal", 32872, nullptr},
    {L"aroma", L"menu_ui_aroma", 32873, L"NORMALBLUE_INI"},
    {L"simple", L"menu_ui_simple", 32874, L"NORMALAQUA_INI"},
};

// Command 32890 is not a tint: the ninth tint follows at 32891.
const SkinTintEntry kTints[CSkinStyle::kTintCount] = {
    {0, L"menu_ui_color0", 32884, 0},
    {1, L"menu_ui_color1", 32885, RGB(200, 162, 112)},
    {2, L"menu_ui_color2", 32886, RGB(90, 8, 240)},
    {3, L"menu_ui_color3", 32887, RGB(8, 38, 237)},
    {4, L"menu_ui_color4", 32888, RGB(112, 168, 88)},
    {5, L"menu_ui_color5", 32889, RGB(11, 22, 33)},
    {6, L"menu_ui_color6", 32891, RGB(170, 32, 56)},
    {7, L"menu_ui_color7", 32892, RGB(180, 56, 44)},
    {8, L"menu_ui_color8", 32893, RGB(0, 0, 0)},
};

bool IsNormal(const CString& skinStyle)
{
    return skinStyle == kNormal;
}
} // namespace

const SkinStyleEntry* CSkinStyle::FindStyle(UINT command)
{
    for (const SkinStyleEntry& entry : kStyles)
        if (entry.command == command)
            return &entry;
    return nullptr;
}

const SkinStyleEntry* CSkinStyle::FindStyleByName(const CString& name)
{
    for (const SkinStyleEntry& entry : kStyles)
        if (name == entry.name)
            return &entry;
    return nullptr;
}

// The table decides, not the range of command numbers: 32890 lies between the first and last tint
// command but gives null.
const SkinTintEntry* CSkinStyle::FindTint(UINT command)
{
    for (const SkinTintEntry& entry : kTints)
        if (entry.command == command)
            return &entry;
    return nullptr;
}

// The index is not checked and must be 0 to kTintCount - 1.
const SkinTintEntry& CSkinStyle::Tint(int index)
{
    return kTints[index];
}

bool CSkinStyle::TintOf(int skinColor, COLORREF* tint)
{
    // The result, not the colour, tells whether there is a tint: value 8 is a real tint whose
    // colour is black, the same number that value 0 has in the table.
    if (skinColor < 1 || skinColor >= kTintCount)
        return false;
    *tint = kTints[skinColor].tint;
    return true;
}

void CSkinStyle::ApplySkinColor(const CString& skinStyle, int skinColor)
{
    CWVPSkinManager* manager = WVPSkinManager();
    // Removing the old filters first makes a new tint replace the last one instead of adding to
    // it.
    manager->RemoveColorFilters();
    COLORREF tint = 0;
    if (!IsNormal(skinStyle) && TintOf(skinColor, &tint))
        manager->AddColorFilter(new CColorFilterMonochrome(CWVPDrawHelpers::ColorToHLS(tint)));
    manager->Refresh();
}

COLORREF CSkinStyle::SysColor(int index)
{
    CWVPSkinManager* manager = WVPSkinManager();
    if (manager->IsSkinLoaded())
        return manager->GetMetrics()->GetColor(index);
    return ::GetSysColor(index);
}

// The parameter is a copy that the filters change in place, so the caller's colour stays as it
// was.
COLORREF CSkinStyle::Tinted(COLORREF colour)
{
    WVPSkinManager()->ApplyColorFilters(colour);
    return colour;
}

bool CSkinStyle::LoadStyle(const CString& skinStyle)
{
    const SkinStyleEntry* style = FindStyleByName(skinStyle);
    CWVPSkinManager* manager = WVPSkinManager();
    // A name that is not in the table is treated like "normal": the skin is unloaded and the
    // result is true.
    if (!style || !style->skinResource)
    {
        manager->LoadSkin(nullptr, nullptr);
        return true;
    }
    // The skin descriptions are resources of the program itself, so its module must be set before
    // LoadSkin looks for one by name.
    manager->GetResourceFile()->m_hCallerModule = ::GetModuleHandleW(nullptr);
    return manager->LoadSkin(nullptr, style->skinResource) != FALSE;
}

bool CSkinStyle::RunStyleCommand(UINT command, CString& skinStyle, int& skinColor)
{
    const SkinStyleEntry* style = FindStyle(command);
    if (!style)
        return false;
    // Only a look without a skin drops the tint; a change between "aroma" and "simple" keeps it.
    if (!style->skinResource && skinColor != 0)
    {
        // Still under the old look: this removes the filter and refreshes.
        skinColor = 0;
        ApplySkinColor(skinStyle, skinColor);
    }
    LoadStyle(style->name);
    skinStyle = style->name;
    return true;
}

bool CSkinStyle::RunTintCommand(UINT command, const CString& skinStyle, int& skinColor)
{
    const SkinTintEntry* tint = FindTint(command);
    if (!tint)
        return false;
    skinColor = tint->value;
    ApplySkinColor(skinStyle, skinColor);
    return true;
}

bool CSkinStyle::UpdateItem(CCmdUI* cmdUI, const CString& skinStyle, int skinColor)
{
    if (const SkinStyleEntry* style = FindStyle(cmdUI->m_nID))
    {
        cmdUI->SetCheck(skinStyle == style->name ? 1 : 0);
        return true;
    }
    // Tint items are greyed under "normal", where ApplySkinColor would install no filter, but
    // their check mark still follows the setting.
    if (const SkinTintEntry* tint = FindTint(cmdUI->m_nID))
    {
        cmdUI->Enable(!IsNormal(skinStyle));
        cmdUI->SetCheck(skinColor == tint->value ? 1 : 0);
        return true;
    }
    return false;
}
