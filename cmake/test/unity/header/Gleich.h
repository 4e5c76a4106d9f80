/*
 * Declares GleicheGroesse with external linkage for the sources that include it.
 */
#pragma once
bool GleicheGroesse(int a, int b);
