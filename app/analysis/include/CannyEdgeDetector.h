// CannyEdgeDetector: the edge map of an 8-bit grey picture.
//
// grey and edges are width x height bytes, row after row, each row exactly width bytes; the
// caller allocates both and decides which picture row comes first. The map holds 255 for edge
// pixels and 0 for the rest. The scheme: an equal-weight smoothing window of
// 2 * ceil(3 sigma) + 1 taps (horizontal into doubles, vertical truncated to bytes), gradients
// with the index clamped at the borders, the magnitude rounded to an integer, non-maximum
// suppression along the interpolated gradient direction (border rows and columns are never
// edges), a high threshold below which ratioHigh of the candidates' magnitudes lie and a low
// threshold of ratioLow times it, and a hysteresis that reaches only the eight direct
// neighbours of each strong pixel, visiting row 0 first. No recursion; working memory is about
// 21 bytes per pixel for one run.
// A sigma that is 0, negative or not finite, or a picture side below 1, gives an all-zero map.
// A window wider than the picture is cut to the picture, since taps outside it never count.
// Thread context: reentrant.
#pragma once

void CannyEdgeDetector(const unsigned char* grey, int width, int height, double sigma,
                       double ratioLow, double ratioHigh, unsigned char* edges);
