/* Only its version resource matters. */
int bds_versioned_driver_marker(void)
{
    return 1;
}
