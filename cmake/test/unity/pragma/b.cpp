// Adds up the first n values; n of zero or less gives 0.
int SummeB(const int* a, int n)
{
    int s = 0;
    for (int i = 0; i < n; ++i)
        s += a[i];
    return s;
}
