#pragma once
// Registers the ribbon's run-time classes (bar, tabs, groups and their controls), so that a
// stream naming any of them loads in a program that made no other ribbon call. The command bars'
// registration runs it.
void WVPRegisterRibbonClasses();
