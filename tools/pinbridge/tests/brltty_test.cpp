// The bridge against a real brltty: added below.
