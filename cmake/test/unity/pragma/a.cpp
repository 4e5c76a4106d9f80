// Everything after the pragma, the next source of a batch included, would
// be compiled for AVX2.
#pragma GCC target("avx2")
int SummeA(const int* a, int n)
{
    int s = 0;
    for (int i = 0; i < n; ++i)
        s += a[i];
    return s;
}
