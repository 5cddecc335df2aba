// Letterboxing: how a picture fitted into a frame side splits that side into the picture and two
// black bands. The task manager's letterbox and the DPG job's banded frame share it.
#pragma once

// The even size nearest to `fit` (at least 2, at most `side`) that the picture takes of a frame side
// `side`, with the two even bands that make up the rest in *first and *second: equal, or the second
// one 2 larger.
int SplitBands(int side, double fit, int* first, int* second);
