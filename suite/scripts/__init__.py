"""The suite's scripts: the summary of a record, the chart, the comparison of two records and
the check of the report's figures against the suite's. Each runs as a program
(python3 suite/scripts/summary.py RECORD) and imports its siblings, rows and suite_results."""
